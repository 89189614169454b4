// bingo_soak: plays random headless games against a game binary for a given time and checks after
// every step what must hold whatever the player does (see SoakPlayer.h). Prints the figures at the
// end and, for each fault, its seed and a script that replays it.
#include "tests/soak/SoakPlayer.h"

#include <CLI/CLI.hpp>
#include <random>
#include <unistd.h>

int main(int argc, char** argv) {
    soak::SoakOptions options;
    options.seed = std::random_device{}() % 1'000'000'000;
    options.workDir = std::filesystem::temp_directory_path() / ("bingo-soak-" + std::to_string(getpid()));
    std::vector<std::string> tolerated;
    bool keepStartScene = false;
    CLI::App app{"Plays random headless games and checks the game's invariants after every step"};
    app.add_option("--game", options.game, "the game binary (bingo)")->required();
    app.add_option("--seconds", options.seconds, "how long to play")->capture_default_str();
    app.add_option("--seed", options.seed, "the seed the runs' seeds are drawn from");
    app.add_option("--work-dir", options.workDir, "where runs and fault reports are kept");
    app.add_option("--games-per-run", options.gamesPerRun, "games before a fresh run")->capture_default_str();
    app.add_option("--tolerate", tolerated, "a fault kind to report without failing (repeatable)");
    app.add_flag("--no-start-scene", keepStartScene, "never load scene 0 again");
    CLI11_PARSE(app, argc, argv);
    options.tolerated.insert(tolerated.begin(), tolerated.end());
    options.reloadStartScene = !keepStartScene;
    return soak::SoakPlayer(std::move(options)).run();
}

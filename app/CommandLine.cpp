#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace app {

const std::vector<std::string>& modeNames() {
    static const std::vector<std::string> names{"single-easy", "single-hard", "dual-easy", "dual-hard"};
    return names;
}

ParseResult parseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Bingo: a portrait bingo game. Runs in a window, or headless for tests and automation.",
                 "bingo"};
    cli.set_version_flag("--version", std::string("bingo ") + BINGO_VERSION);

    Options options;
    std::string dataDir;
    std::uint64_t seed = 0;
    std::string script;
    int scene = 0;
    std::string mode;

    cli.add_flag("--headless", options.headless, "Run without a window or sound (offscreen rendering)");
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "Keep the settings and the log in DIR");
    auto* seedOption = cli.add_option("--seed", seed, "Seed the random generator for a repeatable game");
    auto* scriptOption = cli.add_option("--script", script,
                                        "Run automation commands from FILE, or from standard input with -");
    auto* sceneOption =
        cli.add_option("--scene", scene, "Open the scene with this build index (0 start-up, 1 menu, 2 game)")
            ->check(CLI::Range(0, 2));
    auto* modeOption = cli.add_option("--mode", mode, "Game mode")->check(CLI::IsMember(modeNames()));
    std::string analyticsUrl;
    auto* analyticsUrlOption =
        cli.add_option("--analytics-url", analyticsUrl,
                       "Upload analytics events to this collector (overrides BINGO_ANALYTICS_URL)");
    std::string remoteConfig;
    auto* remoteConfigOption =
        cli.add_option("--remote-config", remoteConfig,
                       "Fetch the remote configuration from URL (overrides BINGO_REMOTE_CONFIG_URL)");
    std::string renderer;
    auto* rendererOption =
        cli.add_option("--renderer", renderer,
                       "Window renderer: software or accelerated (default: accelerated only on a real GPU)")
            ->check(CLI::IsMember({"software", "accelerated"}));
    cli.add_flag("--events", options.listEvents, "Print the queued analytics events as JSON lines and exit");
    cli.add_option("--step", options.step, "Seconds per frame when headless (default 1/60)")
        ->check(CLI::Range(0.0001, 1.0));
    cli.add_option("--width", options.width, "Window or screenshot width in pixels")
        ->check(CLI::Range(90, 8192));
    cli.add_option("--height", options.height, "Window or screenshot height in pixels")
        ->check(CLI::Range(160, 8192));

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& error) {
        std::cerr << "bingo: " << error.what() << "\nRun 'bingo --help' for the options.\n";
        return {std::nullopt, 2};
    }

    if (*dataDirOption)
        options.dataDir = dataDir;
    if (*seedOption)
        options.seed = seed;
    if (*scriptOption)
        options.script = script;
    if (*sceneOption)
        options.scene = scene;
    if (*modeOption)
        options.mode = mode;
    if (*analyticsUrlOption)
        options.analyticsUrl = analyticsUrl;
    if (*remoteConfigOption)
        options.remoteConfig = remoteConfig;
    if (*rendererOption)
        options.renderer = renderer;
    return {options, 0};
}

} // namespace app

#pragma once

#include "tests/soak/GameProcess.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace soak {

struct SoakOptions {
    std::filesystem::path game;
    // Each run's data folder, error log and each fault's replay script go here.
    std::filesystem::path workDir;
    double seconds = 60;
    std::uint64_t seed = 1;
    // Games a run plays before it quits and the next run starts with a fresh data folder.
    int gamesPerRun = 3;
    // Fault kinds that are reported but do not fail the soak (faults known and being mended).
    std::set<std::string> tolerated;
    // Lets the player load scene 0 (the start-up scene) again at random.
    bool reloadStartScene = true;
};

// What went wrong, where: the kind of check that failed, what was seen, and how to replay it.
struct Fault {
    std::string kind;
    std::string detail;
    std::uint64_t seed = 0;
    std::filesystem::path folder;
};

// A random-tap player: runs headless games one after another, taps random buttons that a tap at
// their centre reaches, daubs called numbers, claims bingos, presses the back key, loses and
// regains focus, sends the app to the background and back, loads scenes and changes the date, and
// after every step checks what must hold whatever the player does:
//   score-negative       the running score or a finished total is below 0
//   no-game-over         a game does not end, even when the player stops meddling and waits
//   menu-unreachable     the game-over panel does not lead back to the menu
//   best-mismatch        the stored all-time best is not the best finished total of the run
//   record-broken        the record of a finished game breaks a rule when it is replayed
//   play-under-pause     balls are called or the clock runs while the pause page is shown
//   play-after-game-over balls are called or the clock runs after the game-over panel showed
//   play-under-advert    balls are called or the clock runs under a full-screen advert
//   command-refused      the game refused a command the player built from its own answers
//   crash                the game died, or left a sanitizer report or a bad exit status
class SoakPlayer {
public:
    explicit SoakPlayer(SoakOptions options);

    // Plays until the time is up; prints the figures and the faults; returns 1 when a fault that
    // is not tolerated was found.
    int run();

private:
    struct GameWatch;

    bool probeAppCommands();
    void playRun(int index, std::uint64_t seed);
    void record(const std::string& kind, const std::string& detail, std::uint64_t seed,
                const GameProcess& game, const std::vector<std::string>& arguments);
    bool timeLeft() const;

    SoakOptions options_;
    std::chrono::steady_clock::time_point deadline_;
    bool appCommands_ = false;
    long runs_ = 0;
    long gamesStarted_ = 0;
    long gamesFinished_ = 0;
    long commands_ = 0;
    std::vector<Fault> faults_;
    std::map<std::string, long> faultKinds_;
};

} // namespace soak

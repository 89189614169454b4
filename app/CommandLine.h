#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the player or a test asked for on the command line.
struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    // A file of automation commands, or "-" for standard input.
    std::optional<std::string> script;
    std::optional<int> scene;
    // The game mode, one of the values of `modeNames()`.
    std::optional<std::string> mode;
    // The analytics collector's address (--analytics-url); overrides BINGO_ANALYTICS_URL.
    std::optional<std::string> analyticsUrl;
    // The remote-configuration service's address (http or https).
    std::optional<std::string> remoteConfig;
    // The daily game's server (--server); overrides BINGO_SERVER_URL. Analytics, the remote
    // configuration and the promotion feeds default to it.
    std::optional<std::string> server;
    // Print the queued analytics events as JSON lines and exit (--events).
    bool listEvents = false;
    // The window's renderer: "software", "accelerated", or none to pick the cheaper one here.
    std::optional<std::string> renderer;
    // The system asks for less motion (a browser's prefers-reduced-motion): the reduced-motion
    // option starts on unless the player has set it.
    bool reducedMotionPreferred = false;
    // The language of this run ("de"), over the stored choice and the system's; not stored.
    std::optional<std::string> language;
    double step = 1.0 / 60;
    int width = 540;
    int height = 960;
};

// The outcome of parsing: options to run with, or an exit code (0 after --help or --version,
// 2 after a bad argument, with the message already printed).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};

const std::vector<std::string>& modeNames();

ParseResult parseCommandLine(int argc, const char* const* argv);

} // namespace app

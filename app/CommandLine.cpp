/*
 * Turns the program's arguments into an `Options` value to run with, or into an exit code once
 * help, the version or an error has been printed. CLI11 does the parsing and the simple range and
 * membership checks; what it cannot judge is checked afterwards, and the first problem found ends
 * the parse. Options that may be absent are read into locals and copied over only when given, so
 * an empty optional in the result means that the argument was not there.
 */
#include "app/CommandLine.h"

#include "platform/net/HttpClient.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <iostream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

constexpr double shortestStep = 0.0001;
constexpr double longestStep = 1.0;

// Refuses a value that CLI11 let through, with the same wording and exit code as CLI11's own parse
// errors below.
ParseResult refused(const std::string& message) {
    std::cerr << "bingo: " << message << "\nRun 'bingo --help' for the options.\n";
    return {std::nullopt, 2};
}

// A seed is a whole number from 0 to 2^64 - 1, written in decimal digits only: a sign or a value
// out of range is refused rather than wrapped into another seed.
std::optional<std::uint64_t> parseSeed(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // For "12x" the conversion succeeds with 12 but stops before the x, so the end must be
    // compared as well as the error.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Why the script file cannot be read, or empty when it can. Opened without blocking, so that a
// named pipe with no writer yet is accepted instead of waited for here.
std::string scriptProblem(const std::string& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::strerror(errno);
    // Opening a folder read-only succeeds, so its status has to be asked for. The error text is
    // copied before `close`, which may change errno.
    struct stat status {};
    std::string problem;
    if (::fstat(descriptor, &status) != 0)
        problem = std::strerror(errno);
    else if (S_ISDIR(status.st_mode))
        problem = "it is a folder";
    ::close(descriptor);
    return problem;
}

} // namespace

// The order matters: applyMode in Scenes.cpp casts a name's position to a Gametype, so "dual-easy"
// becomes value 2. The list also limits what `--mode` and a link's mode accept.
const std::vector<std::string>& modeNames() {
    static const std::vector<std::string> names{"single-easy", "single-hard", "dual-easy", "dual-hard"};
    return names;
}

ParseResult parseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Bingo: a portrait bingo game. Runs in a window, or headless for tests and automation.",
                 "bingo"};
    cli.set_version_flag("--version", std::string("bingo ") + BINGO_VERSION);

    // The locals cannot tell "not given" from their starting value: scene is 0 both without the
    // option and after `--scene 0`. The option pointers kept below answer that once parsing is
    // done.
    Options options;
    std::string dataDir;
    std::string seed;
    std::string script;
    int scene = 0;
    std::string mode;

    cli.add_flag("--headless", options.headless, "Run without a window or sound (offscreen rendering)");
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "Keep the settings and the log in DIR");
    auto* seedOption = cli.add_option("--seed", seed, "Seed the random generator for a repeatable game");
    auto* scriptOption = cli.add_option("--script", script,
                                        "Run automation commands from FILE, or from standard input with -");
    // The range includes both ends and matches the three build indices registered in
    // registerScenes.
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
    std::string server;
    auto* serverOption = cli.add_option(
        "--server", server,
        "The daily game's server, also the default for analytics, configuration and feeds (overrides "
        "BINGO_SERVER_URL)");
    std::string renderer;
    auto* rendererOption =
        cli.add_option("--renderer", renderer,
                       "Window renderer: software or accelerated (default: accelerated only on a real GPU)")
            ->check(CLI::IsMember({"software", "accelerated"}));
    std::string language;
    auto* languageOption =
        cli.add_option("--language", language, "Show the game in this language (en, de, fr, es)")
            ->check(CLI::IsMember({"en", "de", "fr", "es"}));
    cli.add_flag("--events", options.listEvents, "Print the queued analytics events as JSON lines and exit");
    // These three write straight into `options`, whose starting values are the defaults when the
    // argument is absent.
    cli.add_option("--step", options.step, "Seconds per frame when headless (default 1/60)")
        ->check(CLI::Range(shortestStep, longestStep));
    cli.add_option("--width", options.width, "Window or screenshot width in pixels")
        ->check(CLI::Range(90, 8192));
    cli.add_option("--height", options.height, "Window or screenshot height in pixels")
        ->check(CLI::Range(160, 8192));

    // Help and version arrive as exceptions derived from ParseError, so their handlers must come
    // first; otherwise `--help` would be reported as an error with code 2.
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

    // The range check lets NaN through: it compares false with both bounds.
    if (!(options.step >= shortestStep && options.step <= longestStep))
        return refused(fmt::format("--step: {} is not a number of seconds from {} to {}", options.step,
                                   shortestStep, longestStep));
    // An empty name is refused only when the option was given; without it `dataDir` stays unset.
    if (*dataDirOption && dataDir.empty())
        return refused("--data-dir: the folder name is empty");
    if (*dataDirOption)
        options.dataDir = dataDir;
    if (*seedOption) {
        options.seed = parseSeed(seed);
        if (!options.seed)
            return refused(fmt::format("--seed: '{}' is not a whole number from 0 to {}", seed,
                                       std::numeric_limits<std::uint64_t>::max()));
    }
    // "-" means standard input, so there is no file to try. Any other name is opened once here, so
    // that an unreadable script is refused before the app starts.
    if (*scriptOption && script != "-") {
        if (const std::string problem = scriptProblem(script); !problem.empty())
            return refused(fmt::format("--script: cannot read '{}': {}", script, problem));
    }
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
    // The address is copied only after `urlProblem` had nothing to report; otherwise its text
    // becomes the message.
    if (*serverOption) {
        if (const auto problem = engine::HttpClient::urlProblem(server))
            return refused(fmt::format("--server: {}", *problem));
        options.server = server;
    }
    if (*rendererOption)
        options.renderer = renderer;
    if (*languageOption)
        options.language = language;
    // Help and version also end with code 0, so a caller has to look at whether `options` holds a
    // value, not at the code.
    return {options, 0};
}

} // namespace app

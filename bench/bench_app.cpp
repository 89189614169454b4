// Measures the game as a player runs it, each figure beside a bare SDL2 program doing the same
// job (bench/FloorScene.h) in the same run, configurations interleaved, medians of 7 rounds:
//   - the CPU of a window during a game;
//   - exec to the first frame drawn headless (`--scene 2`), and to the first frame presented in a
//     window;
//   - the peak resident memory of a whole game, headless and in a window, and of a window that
//     visits every page of the menu;
//   - the CPU of a window at rest on each screen (the menu, its pages, the pause page, the
//     game-over panel), all screens and a bare window that waits for events measured together
//     over the same 20 s, medians of 3 rounds.
// CPU is the process's CPU time (its CPU-time clock, to the nanosecond), memory in MiB.
// The game is the real `bingo` program, driven through its automation commands on a pipe, each
// configuration in a data folder a first unmeasured run has set up; the floors are this program
// run with --floor. Without a display, windows open on an Xvfb started
// for the run; without Xvfb the window figures are left out.

#include "bench/FloorScene.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int rounds = 7;
constexpr double frameSeconds = 1.0 / 60;
// When the CPU of a window is sampled: after its start-up has settled, for this long.
constexpr double gameSettleSeconds = 5.5; // past the countdown: balls are being called
constexpr double sampleSeconds = 2.0;
// A screen at rest: sampled for this long once it has been left alone for a while; 0.01% of a
// core over 20 s is 2 ms of CPU time.
constexpr double restSettleSeconds = 3.0;
constexpr double restSampleSeconds = 20.0;
constexpr int restRounds = 3;
constexpr int floorFramesForMemory = 600;

const std::string gameProgram = BINGO_PROGRAM;
const std::string serverProgram = BINGO_SERVER_PROGRAM;
// A whole game: the clock runs out, the extra-time offer is declined, the game-over panel shows.
const std::vector<std::string> wholeGameScript{"advance 135", "tap watchVideoPopup/Body/noThanksButton",
                                               "advance 5"};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// --- child processes ---

class Child {
public:
    explicit Child(std::vector<std::string> arguments) {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        started_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        in_ = input[1];
        out_ = output[0];
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const { return pid_ > 0; }
    Clock::time_point started() const { return started_; }

    void send(const std::string& line) {
        std::string text = line + "\n";
        if (in_ >= 0 && write(in_, text.data(), text.size()) < 0)
            closeInput();
    }
    void closeInput() {
        if (in_ >= 0)
            close(in_);
        in_ = -1;
    }
    // The next line the child writes, or none once it has closed its output.
    std::optional<std::string> readLine() {
        for (;;) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            char chunk[4096];
            ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0)
                return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // User plus system CPU seconds of the whole process so far, from its CPU-time clock (which
    // resolves nanoseconds, where /proc's ticks are 10 ms).
    double cpuSeconds() const {
        clockid_t clock = 0;
        timespec used{};
        if (pid_ <= 0 || clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0)
            return 0;
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
    }
    double peakMegabytes() const {
        std::FILE* file = std::fopen(fmt::format("/proc/{}/status", pid_).c_str(), "r");
        if (!file)
            return 0;
        char line[256];
        long kilobytes = 0;
        while (std::fgets(line, sizeof line, file))
            if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1)
                break;
        std::fclose(file);
        return static_cast<double>(kilobytes) / 1024.0;
    }
    void stop() {
        closeInput();
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        if (out_ >= 0)
            close(out_);
        out_ = -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    Clock::time_point started_;
};

std::string freshDataDir() {
    static int count = 0;
    auto folder = std::filesystem::temp_directory_path() / fmt::format("bench-app-{}-{}", getpid(), count++);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// The program with these arguments, in a data folder of its own that a first, unmeasured run
// (see `main`) has set up: the figures are those of a player's usual start, not of the very first.
std::vector<std::string> game(std::vector<std::string> arguments) {
    static std::map<std::vector<std::string>, std::string> folders;
    auto [folder, made] = folders.try_emplace(arguments, std::string());
    if (made)
        folder->second = freshDataDir();
    arguments.insert(arguments.begin(), {gameProgram, "--data-dir", folder->second});
    return arguments;
}

std::vector<std::string> floorProgram(const std::string& mode) {
    return {"/proc/self/exe", "--floor", mode};
}

// --- the figures of one child ---

double windowCpuPercent(std::vector<std::string> arguments, double settle) {
    Child child(std::move(arguments));
    if (!child.running())
        return 0;
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    double before = child.cpuSeconds();
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(sampleSeconds));
    double used = child.cpuSeconds() - before;
    return 100.0 * used / secondsSince(start);
}

// Milliseconds from exec to the answer line number `line` (1-based) of the child.
double millisecondsToLine(std::vector<std::string> arguments, const std::vector<std::string>& script,
                          int line) {
    Child child(std::move(arguments));
    for (const auto& command : script)
        child.send(command);
    for (int i = 0; i < line; ++i)
        if (!child.readLine())
            return 0;
    return 1000.0 * secondsSince(child.started());
}

// The peak resident memory once the child has answered `answers` lines (it then waits for more).
double peakAfter(std::vector<std::string> arguments, const std::vector<std::string>& script, int answers) {
    Child child(std::move(arguments));
    for (const auto& command : script)
        child.send(command);
    for (int i = 0; i < answers; ++i)
        if (!child.readLine())
            return 0;
    return child.peakMegabytes();
}

// A data folder holding a player's defaults (music and sound on): a player's first start shows the
// menu, which sets them; a game started at `--scene 2` in a fresh folder would play silent. The
// player has answered the rate popup, which would otherwise cover every second visit's menu.
// `settings` are further commands that change them.
std::string playerDataDir(const std::vector<std::string>& settings = {}) {
    std::string folder = freshDataDir();
    Child menu({gameProgram, "--headless", "--data-dir", folder, "--scene", "1", "--script", "-"});
    std::vector<std::string> commands{"advance 1", "set RatePopup 1"};
    commands.insert(commands.end(), settings.begin(), settings.end());
    for (const auto& command : commands) {
        menu.send(command);
        menu.readLine();
    }
    return folder;
}

// The peak resident memory of a whole game in a window with a player's defaults, its script paced
// to twice real time. The sound device plays in real time: fast-forwarded further, the ball calls
// of a whole game would all overlap and be held at once, which no player's game does.
double pacedGamePeak() {
    static const std::string folder = playerDataDir();
    Child child({gameProgram, "--data-dir", folder, "--scene", "2", "--script", "-"});
    const auto start = Clock::now();
    constexpr double gameSecondsPerCommand = 0.5;
    constexpr double realSecondsPerCommand = 0.25;
    auto paced = [&](const std::string& command, int index) {
        child.send(command);
        if (!child.readLine())
            return false;
        std::this_thread::sleep_until(start +
                                      std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(realSecondsPerCommand * index)));
        return true;
    };
    int index = 0;
    for (double played = 0; played < 135; played += gameSecondsPerCommand)
        if (!paced("advance 0.5", ++index))
            return 0;
    if (!paced("tap watchVideoPopup/Body/noThanksButton", ++index))
        return 0;
    for (double played = 0; played < 5; played += gameSecondsPerCommand)
        if (!paced("advance 0.5", ++index))
            return 0;
    return child.peakMegabytes();
}

// The peak resident memory of a window with a player's defaults that opens every page of the
// menu in turn and closes it again, paced at about real time (the music plays meanwhile).
double menuPagesPeak() {
    static const std::string folder = playerDataDir();
    Child child({gameProgram, "--data-dir", folder, "--scene", "1", "--script", "-"});
    const std::vector<std::pair<std::string, std::string>> pages{
        {"statisticsButton", "statisticsPage/Body/CloseBtn"},
        {"BottomBar/OptionsBtn", "optionsPage/Body/CloseButton"},
        {"bonusStoreButton", "BonusStorePage/Body/CloseButton"},
        {"dailyRewardsButton", "dailyRewardsPanel/Body/CloseButton"},
        {"BottomBar/HowToPlayBtn", "howToPlayObj/Body/closeButton"},
        {"PromoSlot/Promotion/PrivacyBtn", "privacyPage/PrivacyDialog/PrivacyCloseBtn"},
        {"enterCodeButton", "codeEntryPanel/Body/closeButton"}};
    auto run = [&](const std::string& command) {
        child.send(command);
        auto answer = child.readLine();
        return answer && answer->find("\"ok\":false") == std::string::npos;
    };
    if (!run("advance 1"))
        return 0;
    for (const auto& [open, close] : pages) {
        if (!run("tap " + open) || !run("advance 1") || !run("tap " + close) || !run("advance 0.5"))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return child.peakMegabytes();
}

// --- CPU at rest ---

// A screen a window rests on: how the program is started and the commands that bring it there.
// The music is off, as nothing else moves: music that plays is mixed all the while (the menu with
// its music is measured too, beside the goal rather than against it).
struct RestScreen {
    const char* figure;
    std::vector<std::string> arguments;
    std::vector<std::string> script;
    bool music = false;
    // Plays against the daily game's server (started for the round on loopback), whose board the
    // screen shows.
    bool server = false;
};

// The daily game's server on a free loopback port, with a data folder of its own, for as long as
// it lives.
class LoopbackServer {
public:
    LoopbackServer() : child_({serverProgram, "--port", "0", "--data-dir", freshDataDir()}) {
        // Its first line: "... listening on http://127.0.0.1:PORT/ ...".
        const std::optional<std::string> line = child_.readLine();
        const std::size_t begins = line ? line->find("http://") : std::string::npos;
        if (begins != std::string::npos)
            url_ = line->substr(begins, line->find('/', begins + 7) - begins);
    }
    // Empty when the server did not start.
    const std::string& url() const { return url_; }

private:
    Child child_;
    std::string url_;
};

std::vector<RestScreen> restScreens() {
    const std::vector<std::string> menu{"--scene", "1"};
    // On the way to a game's screens, frames are stepped in tenths of a second: each is drawn.
    const std::vector<std::string> game{"--scene", "2", "--step", "0.1"};
    auto page = [&](const char* figure, const char* button) {
        return RestScreen{figure, menu, {"advance 2", std::string("tap ") + button, "advance 2"}};
    };
    return {{"CPU at rest, menu", menu, {"advance 2"}},
            {"CPU, menu with its music", menu, {"advance 2"}, true},
            page("CPU at rest, statistics page", "statisticsButton"),
            page("CPU at rest, options page", "BottomBar/OptionsBtn"),
            page("CPU at rest, background store", "bonusStoreButton"),
            page("CPU at rest, daily rewards", "dailyRewardsButton"),
            page("CPU at rest, tutorial", "BottomBar/HowToPlayBtn"),
            {"CPU at rest, leaderboard page",
             menu,
             {"advance 2", "tap dailyGameTile/boardButton", "advance 2"},
             false,
             true},
            {"CPU at rest, pause page", game, {"advance 8", "tap TopBar/PauseButton", "advance 4"}},
            {"CPU at rest, game over +5 s",
             game,
             {"advance 135", "tap watchVideoPopup/Body/noThanksButton", "advance 5"}}};
}

// One round: a bare window and every screen at rest, side by side on the display, their CPU over
// the same `restSampleSeconds` once they have settled: the floor's figure first, then the
// screens'. A screen that could not be reached reads as a negative figure.
std::vector<double> restRound(const std::vector<RestScreen>& screens) {
    std::vector<std::unique_ptr<Child>> children;
    std::vector<bool> reached;
    std::optional<LoopbackServer> server;
    if (std::any_of(screens.begin(), screens.end(), [](const RestScreen& screen) { return screen.server; }))
        server.emplace();
    children.push_back(std::make_unique<Child>(floorProgram("window-rest")));
    reached.push_back(children.back()->readLine().has_value());
    for (const RestScreen& screen : screens) {
        std::vector<std::string> arguments{gameProgram, "--data-dir",
                                           screen.music ? playerDataDir() : playerDataDir({"set Music 0"})};
        arguments.insert(arguments.end(), screen.arguments.begin(), screen.arguments.end());
        if (screen.server)
            arguments.insert(arguments.end(), {"--server", server->url()});
        arguments.insert(arguments.end(), {"--script", "-"});
        children.push_back(std::make_unique<Child>(std::move(arguments)));
        Child& child = *children.back();
        bool ok = child.running();
        for (const auto& command : screen.script) {
            child.send(command);
            auto answer = child.readLine();
            ok = ok && answer && answer->find("\"ok\":false") == std::string::npos;
        }
        // The script ends: the window goes on by itself, as a player's would.
        child.closeInput();
        reached.push_back(ok);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(restSettleSeconds));
    std::vector<double> before;
    for (const auto& child : children)
        before.push_back(child->cpuSeconds());
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(restSampleSeconds));
    const double elapsed = secondsSince(start);
    std::vector<double> percent;
    for (std::size_t i = 0; i < children.size(); ++i)
        percent.push_back(reached[i] ? 100.0 * (children[i]->cpuSeconds() - before[i]) / elapsed : -1);
    return percent;
}

// --- the floor programs ---

int runFloor(const std::string& mode) {
    bool window = mode.starts_with("window");
    floor_scene::BareScene scene(window ? floor_scene::Output::Window : floor_scene::Output::Offscreen);
    if (!scene.ready())
        return 1;
    auto say = [](const char* line) {
        std::puts(line);
        std::fflush(stdout);
    };
    auto waitForInput = [] {
        char buffer[64];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
    };
    if (mode == "offscreen-first-frame") {
        scene.frame();
        SDL_SaveBMP(scene.surface(), fmt::format("/tmp/bench-floor-{}.bmp", getpid()).c_str());
        std::filesystem::remove(fmt::format("/tmp/bench-floor-{}.bmp", getpid()));
        say("first-frame");
    } else if (mode == "window-first-frame") {
        scene.frame();
        say("first-frame");
    } else if (mode == "offscreen-frames" || mode == "window-frames") {
        for (int i = 0; i < floorFramesForMemory; ++i) {
            scene.pollEvents();
            scene.frame();
        }
        say("done");
    } else if (mode == "window-rest") {
        // One picture, then asleep until an event: a window at rest.
        scene.frame();
        say("first-frame");
        SDL_Event event;
        while (SDL_WaitEvent(&event))
            if (event.type == SDL_QUIT)
                break;
        return 0;
    } else if (mode == "window-redraw") {
        // 60 frames a second until closed, drawing every frame.
        while (scene.pollEvents()) {
            auto start = Clock::now();
            scene.frame();
            double left = frameSeconds - secondsSince(start);
            if (left > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
        return 0;
    }
    waitForInput();
    return 0;
}

// --- a display for the windows ---

class VirtualDisplay {
public:
    VirtualDisplay() {
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            available_ = true;
            return;
        }
        for (int number = 90; number < 100 && !available_; ++number) {
            std::string socket = fmt::format("/tmp/.X11-unix/X{}", number);
            if (std::filesystem::exists(socket))
                continue;
            std::string name = fmt::format(":{}", number);
            std::vector<std::string> arguments{"Xvfb",         name,        "-screen", "0",
                                               "1280x1024x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            bool spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
            posix_spawn_file_actions_destroy(&actions);
            if (!spawned)
                return;
            for (int wait = 0; wait < 100 && !std::filesystem::exists(socket); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::filesystem::exists(socket)) {
                setenv("DISPLAY", name.c_str(), 1);
                available_ = true;
                started_ = name;
            } else {
                kill(server_, SIGTERM);
                waitpid(server_, nullptr, 0);
                server_ = -1;
            }
        }
    }
    ~VirtualDisplay() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    bool available() const { return available_; }
    const std::string& started() const { return started_; }

private:
    bool available_ = false;
    pid_t server_ = -1;
    std::string started_;
};

// --- the table ---

struct Row {
    const char* figure;
    const char* goal;
    const char* unit;
    std::function<double()> floor;
    std::function<double()> game;
    std::vector<double> floorValues = {};
    std::vector<double> gameValues = {};
    int rounds = 7;     // a figure that takes minutes is measured fewer times
    bool warmUp = true; // an unmeasured first run sets up the game's data folder
    // Whether the goal is met by the medians; none where the goal is a judgement.
    std::function<bool(double floor, double game)> met = {};
};

std::function<bool(double, double)> atMostTimesTheFloor(double times) {
    return [times](double floor, double game) { return floor > 0 && game <= times * floor; };
}
std::function<bool(double, double)> atMost(double limit) {
    return [limit](double, double game) { return game >= 0 && game <= limit; };
}

// The cores this process may run on (as `taskset` leaves them), not the machine's.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return static_cast<int>(std::thread::hardware_concurrency());
    return CPU_COUNT(&set);
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0)
        return runFloor(argv[2]);

    VirtualDisplay display;
    std::vector<Row> rows;
    const std::string frameFile = fmt::format("/tmp/bench-app-{}.bmp", getpid());
    if (display.available()) {
        rows.push_back({"window CPU during a game", "near the floor redrawing", "%",
                        [] { return windowCpuPercent(floorProgram("window-redraw"), gameSettleSeconds); },
                        [] {
                            return windowCpuPercent(game({"--scene", "2"}), gameSettleSeconds);
                        }});
    }
    rows.push_back({"exec to first frame drawn, headless", "at most 1.5x the floor", "ms",
                    [] { return millisecondsToLine(floorProgram("offscreen-first-frame"), {}, 1); },
                    [&] {
                        double value =
                            millisecondsToLine(game({"--headless", "--scene", "2", "--script", "-"}),
                                               {"frames 1", "screenshot " + frameFile}, 2);
                        std::filesystem::remove(frameFile);
                        return value;
                    }});
    rows.back().met = atMostTimesTheFloor(1.5);
    if (display.available())
        rows.push_back(
            {"exec to first frame presented, window", "at most 1.5x the floor", "ms",
             [] { return millisecondsToLine(floorProgram("window-first-frame"), {}, 1); },
             [] {
                 return millisecondsToLine(game({"--scene", "2", "--script", "-"}), {"frames 1"}, 1);
             }});
    if (display.available())
        rows.back().met = atMostTimesTheFloor(1.5);
    rows.push_back({"peak RSS, a whole game, headless", "at most 35 MiB", "MiB",
                    [] { return peakAfter(floorProgram("offscreen-frames"), {}, 1); },
                    [] {
                        return peakAfter(game({"--headless", "--scene", "2", "--script", "-"}),
                                         wholeGameScript, static_cast<int>(wholeGameScript.size()));
                    }});
    rows.back().met = atMost(35);
    if (display.available())
        rows.push_back({"peak RSS, a whole game, window", "at most 28 MiB", "MiB",
                        [] { return peakAfter(floorProgram("window-frames"), {}, 1); },
                        [] {
                            return peakAfter(game({"--scene", "2", "--step", "0.1", "--script", "-"}),
                                             wholeGameScript, static_cast<int>(wholeGameScript.size()));
                        }});
    if (display.available()) {
        rows.back().met = atMost(28);
        rows.push_back({"peak RSS, window, sound on, 2x real time", "at most 28 MiB", "MiB",
                        [] { return peakAfter(floorProgram("window-frames"), {}, 1); }, pacedGamePeak});
        rows.back().rounds = 3;
        rows.back().warmUp = false; // its folder is set up by a run of the menu
        rows.back().met = atMost(28);
        rows.push_back({"peak RSS, window, every menu page", "at most 28 MiB", "MiB",
                        [] { return peakAfter(floorProgram("window-frames"), {}, 1); }, menuPagesPeak});
        rows.back().rounds = 3;
        rows.back().warmUp = false;
        rows.back().met = atMost(28);
    }

    // `bench_app WORD` measures only the figures whose name holds WORD.
    auto chosen = [&](std::string_view figure) {
        return argc != 2 || figure.find(argv[1]) != std::string_view::npos;
    };
    std::erase_if(rows, [&](const Row& row) { return !chosen(row.figure); });
    std::vector<RestScreen> resting = display.available() ? restScreens() : std::vector<RestScreen>{};
    std::erase_if(resting, [&](const RestScreen& screen) { return !chosen(screen.figure); });
    for (Row& row : rows) {
        row.floor();
        if (row.warmUp)
            row.game();
    }
    for (int round = 0; round < rounds; ++round)
        for (Row& row : rows) {
            if (round >= row.rounds)
                continue;
            // Alternate which goes first, so that neither always runs on a warmer machine.
            if (round % 2 == 0) {
                row.floorValues.push_back(row.floor());
                row.gameValues.push_back(row.game());
            } else {
                row.gameValues.push_back(row.game());
                row.floorValues.push_back(row.floor());
            }
        }

    // The screens at rest, all at once, a round after the others.
    std::vector<std::vector<double>> restValues(resting.size() + 1);
    for (int round = 0; round < restRounds && !resting.empty(); ++round) {
        const std::vector<double> figures = restRound(resting);
        for (std::size_t i = 0; i < figures.size(); ++i)
            restValues[i].push_back(figures[i]);
    }
    for (std::size_t i = 0; i < resting.size(); ++i) {
        const bool music = resting[i].music;
        rows.push_back({resting[i].figure,
                        music ? "(the music is mixed)" : "at most 0.1% of a core",
                        "%",
                        {},
                        {},
                        restValues[0],
                        restValues[i + 1],
                        restRounds,
                        false,
                        music ? std::function<bool(double, double)>{} : atMost(0.1)});
    }

    std::printf("The game as a player runs it, %d cores, medians of %d rounds%s\n", usableCores(), rounds,
                display.available()
                    ? (display.started().empty() ? " (windows on $DISPLAY)"
                                                 : " (windows on an Xvfb started for the run)")
                    : " (no display and no Xvfb: window figures left out)");
    std::printf("%-40s %-24s %13s %13s %7s %4s\n", "figure", "goal", "bare SDL2", "game", "ratio", "met");
    for (const Row& row : rows) {
        double floorValue = median(row.floorValues);
        double gameValue = median(row.gameValues);
        // CPU at rest needs its hundredths of a percent.
        const int decimals = row.unit == std::string_view("%") ? 3 : 2;
        std::printf("%-40s %-24s %9.*f %-3s %9.*f %-3s %7.2f %4s%s\n", row.figure, row.goal, decimals,
                    floorValue, row.unit, decimals, gameValue, row.unit,
                    floorValue > 0 ? gameValue / floorValue : 0.0,
                    row.met ? (row.met(floorValue, gameValue) ? "yes" : "NO") : "",
                    row.rounds < rounds ? fmt::format("   ({} rounds)", row.rounds).c_str() : "");
    }
    if (display.available())
        std::printf("CPU at rest: all screens and the bare window at once, over the same %.0f s (the "
                    "leaderboard page shows the board of a server on loopback)\n",
                    restSampleSeconds);
    return 0;
}

// Measures the game as a player runs it, each figure beside a bare SDL2 program doing the same
// job (bench/FloorScene.h) in the same run, configurations interleaved, medians of 7 rounds:
//   - the CPU of a window showing the menu with nothing moving, and of a window during a game;
//   - exec to the first frame drawn headless (`--scene 2`), and to the first frame presented in a
//     window;
//   - the peak resident memory of a whole game, headless and in a window.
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
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
constexpr double settleSeconds = 2.5;
constexpr double gameSettleSeconds = 5.5; // past the countdown: balls are being called
constexpr double sampleSeconds = 2.0;
constexpr int floorFramesForMemory = 600;

const std::string gameProgram = BINGO_PROGRAM;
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
    // User plus system CPU seconds so far.
    double cpuSeconds() const {
        std::FILE* file = std::fopen(fmt::format("/proc/{}/stat", pid_).c_str(), "r");
        if (!file)
            return 0;
        char text[1024] = {};
        std::size_t length = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        text[length] = 0;
        // Fields after the command name, which is in parentheses and may hold spaces.
        const char* rest = std::strrchr(text, ')');
        unsigned long user = 0;
        unsigned long system = 0;
        if (!rest ||
            std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
            return 0;
        return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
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
// menu, which sets them; a game started at `--scene 2` in a fresh folder would play silent.
std::string playerDataDir() {
    std::string folder = freshDataDir();
    Child menu({gameProgram, "--headless", "--data-dir", folder, "--scene", "1", "--script", "-"});
    menu.send("advance 1");
    menu.readLine();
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
    } else if (mode == "window-idle" || mode == "window-redraw") {
        // 60 frames a second until closed: polling only, or drawing every frame.
        bool redraw = mode == "window-redraw";
        if (!redraw)
            scene.frame();
        while (scene.pollEvents()) {
            auto start = Clock::now();
            if (redraw)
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
};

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
        rows.push_back({"window CPU, menu, nothing moving", "under 2% of a core", "%",
                        [] { return windowCpuPercent(floorProgram("window-idle"), settleSeconds); },
                        [] {
                            return windowCpuPercent(game({"--scene", "1"}), settleSeconds);
                        }});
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
    if (display.available())
        rows.push_back(
            {"exec to first frame presented, window", "at most 1.5x the floor", "ms",
             [] { return millisecondsToLine(floorProgram("window-first-frame"), {}, 1); },
             [] {
                 return millisecondsToLine(game({"--scene", "2", "--script", "-"}), {"frames 1"}, 1);
             }});
    rows.push_back({"peak RSS, a whole game, headless", "at most 35 MB", "MB",
                    [] { return peakAfter(floorProgram("offscreen-frames"), {}, 1); },
                    [] {
                        return peakAfter(game({"--headless", "--scene", "2", "--script", "-"}),
                                         wholeGameScript, static_cast<int>(wholeGameScript.size()));
                    }});
    if (display.available())
        rows.push_back({"peak RSS, a whole game, window", "at most 35 MB", "MB",
                        [] { return peakAfter(floorProgram("window-frames"), {}, 1); },
                        [] {
                            return peakAfter(game({"--scene", "2", "--step", "0.1", "--script", "-"}),
                                             wholeGameScript, static_cast<int>(wholeGameScript.size()));
                        }});
    if (display.available()) {
        rows.push_back({"peak RSS, window, sound on, 2x real time", "at most 35 MB", "MB",
                        [] { return peakAfter(floorProgram("window-frames"), {}, 1); }, pacedGamePeak});
        rows.back().rounds = 3;
        rows.back().warmUp = false; // its folder is set up by a run of the menu
    }

    // `bench_app WORD` measures only the figures whose name holds WORD.
    if (argc == 2)
        std::erase_if(rows, [&](const Row& row) {
            return std::string_view(row.figure).find(argv[1]) == std::string_view::npos;
        });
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

    std::printf("The game as a player runs it, %u cores, medians of %d rounds%s\n",
                std::thread::hardware_concurrency(), rounds,
                display.available()
                    ? (display.started().empty() ? " (windows on $DISPLAY)"
                                                 : " (windows on an Xvfb started for the run)")
                    : " (no display and no Xvfb: window figures left out)");
    std::printf("%-40s %-26s %12s %12s %7s\n", "figure", "goal", "bare SDL2", "game", "ratio");
    for (const Row& row : rows) {
        double floorValue = median(row.floorValues);
        double gameValue = median(row.gameValues);
        std::printf("%-40s %-26s %9.2f %-2s %9.2f %-2s %7.2f%s\n", row.figure, row.goal, floorValue, row.unit,
                    gameValue, row.unit, floorValue > 0 ? gameValue / floorValue : 0.0,
                    row.rounds < rounds ? fmt::format("   ({} rounds)", row.rounds).c_str() : "");
    }
    return 0;
}

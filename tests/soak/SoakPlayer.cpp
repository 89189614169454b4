/*
 * Plays random headless games against the game binary until a deadline and checks its state
 * between steps. The soak's seed yields one seed per run, and that seed drives both the game and
 * the player's choices. Each step lists the buttons, looks at the game if one is showing, compares
 * that with the previous look, and then sends one action, or a short pair of them. A failed check
 * becomes a fault with its command log and a replay line, and the kinds found decide the exit
 * code. The deadline is shared: a run that cannot start the game moves it to end the whole soak.
 */
#include "tests/soak/SoakPlayer.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <sys/wait.h>

namespace soak {

namespace {

// A game left alone longer than this many player steps is finished on purpose: the player then
// resumes, declines the extra time and waits, and a game that still does not end is a fault.
constexpr int kMeddlingSteps = 500;
// Added to the steps above: the player waits through steps 501 to 900, and step 901 reports the
// game as one that does not end.
constexpr int kFinishingSteps = 400;
// Steps from the game-over panel to the menu while the player heads for it.
constexpr int kMenuSteps = 60;
// A run that has not started a game after this many steps (a player lost in the tutorial or the
// store) moves on to a fresh run.
constexpr int kIdleRunSteps = 400;

// The tails of the mode picker's button paths; the list below holds the command-line values of the
// --mode option.
const std::vector<std::string> kModes{"SingleCardEasy", "SingleCardHard", "DualCardEasy", "DualCardHard"};
const std::vector<std::string> kModeOptions{"single-easy", "single-hard", "dual-easy", "dual-hard"};

// The size is compared first because the subtraction would wrap around for a text shorter than the
// tail, and compare would then throw.
bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Takes a wait status, not an exit code: a game that returned 1 gives "exit status 1", one ended
// by SIGKILL gives "killed by signal 9".
std::string describeStatus(int status) {
    if (WIFEXITED(status))
        return fmt::format("exit status {}", WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return fmt::format("killed by signal {}", WTERMSIG(status));
    return fmt::format("wait status {}", status);
}

// The UTC date some days from now, as YYYY-MM-DD. The offset is added to a count of days, so month
// ends come out right: -1 on 2027-03-01 gives 2027-02-28.
std::string today(int offsetDays) {
    using namespace std::chrono;
    const year_month_day date(floor<days>(system_clock::now()) + days(offsetDays));
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

} // namespace

// What the player knows of the game in play, between steps.
struct SoakPlayer::GameWatch {
    // Differs from any count of 0 or more, so the first look at a game scene registers a new game.
    int gameCount = -1;
    // Looks taken at this game. It is 1 at the first look, when there is nothing earlier to
    // compare with.
    int steps = 0;
    bool over = false;
    // Counts the looks at which the game-over panel was showing, and starts the walk to the menu
    // once it passes 20.
    int stepsSinceOver = 0;
    // The number of balls called and the clock, as last seen, and what was showing then.
    std::size_t called = 0;
    double clock = 0;
    // What covered the game at the last look. Standing still is demanded only when the same thing
    // covers it at both looks.
    bool paused = false;
    bool advert = false;
};

SoakPlayer::SoakPlayer(SoakOptions options) : options_(std::move(options)) {}

// Uses the steady clock, so a change of the system time neither shortens nor prolongs the soak.
bool SoakPlayer::timeLeft() const {
    return std::chrono::steady_clock::now() < deadline_;
}

// Finds out whether the game knows the two app commands; playRun leaves them out of its choices
// otherwise.
bool SoakPlayer::probeAppCommands() {
    // An unknown command ends a run, so the probe runs in a process of its own.
    std::filesystem::create_directories(options_.workDir / "probe");
    GameProcess probe(options_.game,
                      {"--headless", "--script", "-", "--data-dir", (options_.workDir / "probe").string()},
                      options_.workDir / "probe" / "stderr.log");
    const auto background = probe.send("app background");
    // Sent only when the first was answered, since a game that has ended cannot answer the second.
    const auto foreground = background ? probe.send("app foreground") : std::nullopt;
    probe.send("quit");
    probe.finish();
    // Both answers must say ok; an answer without that field counts as a refusal.
    return background && foreground && background->value("ok", false) && foreground->value("ok", false);
}

// Returns 1 as soon as one kind of fault found is not in the tolerated set, else 0.
int SoakPlayer::run() {
    std::filesystem::create_directories(options_.workDir);
    // Probed before the clock starts, so the probe takes nothing from the playing time.
    appCommands_ = probeAppCommands();
    std::cout << fmt::format("soak: {} for {:.0f} s from seed {}; app background/foreground {}\n",
                             options_.game.string(), options_.seconds, options_.seed,
                             appCommands_ ? "on" : "not offered by this build")
              << std::flush;
    const auto started = std::chrono::steady_clock::now();
    deadline_ = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(options_.seconds));
    // The same soak seed gives the same sequence of run seeds; how many of them are used depends
    // on the time.
    std::mt19937_64 seeds(options_.seed);
    for (int index = 0; timeLeft(); ++index)
        playRun(index, seeds() % 1'000'000'000);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::cout << fmt::format(
        "soak: {} runs, {} games started, {} finished, {} commands, {} faults in {:.0f} s\n", runs_,
        gamesStarted_, gamesFinished_, commands_, faults_.size(), elapsed);
    bool failing = false;
    // Tolerated kinds are still printed with their counts; they just do not set the result.
    for (const auto& [kind, count] : faultKinds_) {
        const bool tolerated = options_.tolerated.count(kind) > 0;
        failing = failing || !tolerated;
        std::cout << fmt::format("soak:   {:<22} {:>5}{}\n", kind, count,
                                 tolerated ? "  (tolerated: known)" : "");
    }
    return failing ? 1 : 0;
}

// Writes the fault's folder while the game's command log and error file are still at hand. The
// folder number comes from the faults held so far, so the first is fault-1, and the fault must be
// added to the list before the next one is recorded.
void SoakPlayer::record(const std::string& kind, const std::string& detail, std::uint64_t seed,
                        const GameProcess& game, const std::vector<std::string>& arguments) {
    Fault fault{kind, detail, seed, options_.workDir / fmt::format("fault-{}", faults_.size() + 1)};
    std::filesystem::create_directories(fault.folder);
    {
        std::ofstream script(fault.folder / "commands.txt");
        for (const std::string& line : game.commandLog())
            script << line << "\n";
    }
    // With an error code the copy does not throw, so a missing error file does not end the soak.
    std::error_code ignored;
    std::filesystem::copy_file(game.errorFile(), fault.folder / "stderr.log",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    std::string replay = options_.game.string();
    // The run's data folder is replaced by a new temporary one, because a replay must start from
    // empty data as the run did. The seed and the other arguments stay as they were.
    for (const std::string& argument : arguments)
        replay += " " + (contains(argument, "/run-") ? std::string("$(mktemp -d)") : argument);
    replay = fmt::format("{} < {}", replay, (fault.folder / "commands.txt").string());
    {
        std::ofstream about(fault.folder / "fault.txt");
        about << kind << ": " << detail << "\nseed " << seed << "\nreplay: " << replay << "\n";
    }
    std::cout << fmt::format("soak: FAULT {} (seed {}, after {} commands): {}\n      replay: {}\n", kind,
                             seed, game.commandLog().size(), detail, replay)
              << std::flush;
    // Moved only now, after the lines above have read the fault's folder.
    faults_.push_back(std::move(fault));
    ++faultKinds_[kind];
}

// One run: a fresh data folder, one game process and up to gamesPerRun finished games. It ends
// early on a dead or refusing game, an expected quit, a game that gets stuck, too long without a
// game, or the deadline.
void SoakPlayer::playRun(int index, std::uint64_t seed) {
    ++runs_;
    // Every choice of the run draws from this one generator, so adding, removing or moving a draw
    // changes what a given seed plays from there on.
    std::mt19937_64 random(seed);
    auto chance = [&](double probability) {
        return std::uniform_real_distribution<double>(0, 1)(random) < probability;
    };
    // An index from 0 to count - 1. The count must be at least 1, as 0 would wrap around; callers
    // that pick from a list which may be empty check it first.
    auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    auto between = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };

    const std::filesystem::path folder = options_.workDir / fmt::format("run-{}", index);
    // A folder left by an earlier soak in the same work folder would bring old scores into the
    // best-score check.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data");
    std::vector<std::string> arguments{
        "--headless", "--script",          "-", "--data-dir", (folder / "data").string(),
        "--seed",     std::to_string(seed)};
    // Half the runs open on the game scene in a chosen mode; the others start up and go through
    // the menu and its mode picker.
    if (chance(0.5)) {
        arguments.insert(arguments.end(),
                         {"--scene", "2", "--mode", kModeOptions[pick(kModeOptions.size())]});
    }
    GameProcess game(options_.game, arguments, folder / "stderr.log");
    if (!game.started()) {
        std::cerr << "soak: cannot start " << options_.game << "\n";
        // Ends the loop in run() as well, since the next run would start the same program.
        deadline_ = std::chrono::steady_clock::now();
        return;
    }

    bool alive = true;
    // Set when a step may end the game by design, so that a missing answer is then no crash.
    bool quitExpected = false;
    // Sends a command; a refusal or a dead game is a fault and ends the run.
    auto send = [&](const std::string& command) -> std::optional<nlohmann::json> {
        ++commands_;
        auto answer = game.send(command);
        if (!answer) {
            if (!quitExpected) {
                // Waiting for the process comes first: only then are its wait status and the end
                // of its error file final.
                const int status = game.finish();
                record("crash",
                       fmt::format("the game ended at '{}' ({})\n{}", command, describeStatus(status),
                                   game.errorTail(30)),
                       seed, game, arguments);
            }
            alive = false;
            return std::nullopt;
        }
        if (!answer->value("ok", false)) {
            record("command-refused", fmt::format("'{}' was answered {}", command, answer->dump()), seed,
                   game, arguments);
            // The process may still be alive here, but the run stops using it; the finish call
            // after the loop closes its pipe.
            alive = false;
            return std::nullopt;
        }
        return answer;
    };

    if (chance(0.6))
        send("set howtoplay 1");
    // The best finished total the player has seen, held against the one the game stores. It starts
    // at 0 because the data folder is new.
    int bestTotal = 0;
    int gamesFinished = 0;
    // Steps spent outside the game scene since the last new game was seen.
    int stepsWithoutGame = 0;
    GameWatch watch;
    std::optional<std::string> faultOfThisGame;

    while (alive && timeLeft() && gamesFinished < options_.gamesPerRun) {
        // Listed anew at every step, because the previous action may have changed the scene or the
        // buttons that can be tapped.
        const auto listed = send("buttons");
        if (!listed)
            break;
        const int scene = (*listed)["scene"].get<int>();
        std::vector<std::string> buttons;
        std::vector<std::string> cellTexts;
        for (const auto& button : (*listed)["buttons"]) {
            buttons.push_back(button["path"].get<std::string>());
            // Kept in step with the paths: index i in both lists is the same button.
            cellTexts.push_back(button["text"].get<std::string>());
        }
        auto findButton = [&](std::string_view tail) -> std::optional<std::string> {
            for (const std::string& path : buttons)
                if (endsWith(path, tail))
                    return path;
            return std::nullopt;
        };

        if (scene != 2) {
            // Leaving the game scene forgets the game, so the next look at that scene starts a new
            // watch even if the count is unchanged.
            watch = {};
            if (++stepsWithoutGame > kIdleRunSteps)
                break;
        }

        std::vector<int> called;
        if (scene == 2) {
            // Each question is sent only if the one before was answered, so the last answer alone
            // tells that all five came.
            const auto count = send("get GameCount");
            const auto state = count ? send("inspect GameController") : std::nullopt;
            const auto clock = state ? send("inspect Timer") : std::nullopt;
            const auto panel = clock ? send("tree gameOverPanel") : std::nullopt;
            const auto pause = panel ? send("tree pausePanel") : std::nullopt;
            if (!pause)
                break;
            const int gameCount = (*count)["int"].get<int>();
            if (gameCount != watch.gameCount) {
                watch = {};
                watch.gameCount = gameCount;
                ++gamesStarted_;
                stepsWithoutGame = 0;
            }
            ++watch.steps;
            const auto& controller = (*state)["state"];
            called = controller["newValues"].get<std::vector<int>>();
            const int score = controller["score"].get<int>();
            const double totalTime = (*clock)["state"]["totalTime"].get<double>();
            const bool over = (*panel)["tree"]["visible"].get<bool>();
            // The game-over panel takes precedence: a pause panel visible along with it does not
            // count as paused.
            const bool paused = (*pause)["tree"]["visible"].get<bool>() && !over;
            // A full-screen advert covers the whole screen: only its own buttons can be tapped.
            const bool advert = std::any_of(buttons.begin(), buttons.end(), [](const std::string& path) {
                return path.starts_with("HouseAdverts/") && !path.starts_with("HouseAdverts/Banner");
            });
            if (score < 0)
                record("score-negative", fmt::format("the running score is {}", score), seed, game,
                       arguments);

            // Play stands still under the pause page, under a full-screen advert and after the
            // game ended: no ball is called and the clock does not move between two looks.
            const bool moved = called.size() != watch.called || totalTime != watch.clock;
            // Both looks must show the same cover, because play may rightly move before it
            // appears. If the clock runs on for a second and the game then ends, the last look had
            // no panel and nothing is reported.
            if (watch.steps > 1 && moved) {
                std::string kind;
                if (watch.over && over)
                    kind = "play-after-game-over";
                else if (watch.paused && paused)
                    kind = "play-under-pause";
                else if (watch.advert && advert)
                    kind = "play-under-advert";
                // One report per kind and game: the first look shows the fault, the rest repeat it.
                if (!kind.empty() && faultOfThisGame != kind + std::to_string(watch.gameCount)) {
                    // Kind and game count together, such as "play-under-pause3", so the same kind
                    // in the next game is reported again.
                    faultOfThisGame = kind + std::to_string(watch.gameCount);
                    record(kind,
                           fmt::format("{} balls called before, {} now; clock {:.3f} s before, {:.3f} s now",
                                       watch.called, called.size(), watch.clock, totalTime),
                           seed, game, arguments);
                }
            }
            // True only at the first look with the panel, so each finished game is counted and
            // checked once.
            if (over && !watch.over) {
                ++gamesFinished;
                ++gamesFinished_;
                const auto summary = send("inspect GameOverPanel");
                const auto stored = summary ? send("get AllTimeBestScore") : std::nullopt;
                if (!stored)
                    break;
                const int total = (*summary)["state"]["totalScore"].get<int>();
                bestTotal = std::max(bestTotal, total);
                if (total < 0)
                    record("score-negative", fmt::format("the game finished with a total of {}", total), seed,
                           game, arguments);
                // The best total already includes this game: after totals of 300, 500 and 200 the
                // stored best must read 300, 500 and 500.
                if ((*stored)["int"].get<int>() != bestTotal)
                    record("best-mismatch",
                           fmt::format("the stored all-time best is {}, the best finished total {}",
                                       (*stored)["int"].get<int>(), bestTotal),
                           seed, game, arguments);
                // The record of the game just finished replays through the rules to its total.
                if (const auto verified = send("verify 1"); verified && !(*verified)["verified"].empty()) {
                    const auto& newest = (*verified)["verified"][0];
                    // Only a finished record with something listed as broken is a fault.
                    if (newest["finished"].get<bool>() && !newest["broken"].empty())
                        record("record-broken", newest["broken"].dump(), seed, game, arguments);
                }
            }
            // Saved only after the checks above, which need the values of the previous look.
            watch.over = over;
            watch.paused = paused;
            watch.advert = advert;
            watch.called = called.size();
            watch.clock = totalTime;
            // The player heads for the menu from look 21 on and the fault comes at look 81, which
            // leaves it 60 steps to get there.
            if (over && ++watch.stepsSinceOver > kMenuSteps + 20) {
                record("menu-unreachable",
                       fmt::format("still on the game scene {} steps after the game-over panel showed",
                                   watch.stepsSinceOver),
                       seed, game, arguments);
                break;
            }
            if (!over && watch.steps > kMeddlingSteps + kFinishingSteps) {
                record("no-game-over",
                       fmt::format("no game over after {} steps, the last {} of them only waiting",
                                   watch.steps, kFinishingSteps),
                       seed, game, arguments);
                break;
            }
        }

        // The step itself.
        const bool finishing = scene == 2 && (watch.steps > kMeddlingSteps || watch.stepsSinceOver > 20);
        std::optional<nlohmann::json> done;
        if (finishing) {
            // Stop meddling: resume, decline the extra time, leave for the menu, or wait.
            std::optional<std::string> way;
            // In order of preference: the first of these buttons that can be tapped is used, and
            // time advances only when none is there.
            for (std::string_view tail : {"submitBtn", "noThanksButton", "EndNow_ResumeBtn", "ResumeBtn",
                                          "CloseButton", "CloseBtn", "closeButton"})
                if (!way)
                    way = findButton(tail);
            done = send(way ? "tap " + *way : fmt::format("advance {:.2f}", between(0.5, 3)));
        } else if (scene == 0 || buttons.empty()) {
            // Nothing to tap, so time passes. This also ensures that the branches below have at
            // least one button to pick from.
            done = send(fmt::format("advance {:.2f}", between(0.2, 2)));
        } else {
            // One roll chooses the action, and a branch whose other conditions fail passes the
            // roll on. In a game, a roll of 30 daubs a called number; with none to daub it taps
            // the bingo button, and without that button it taps any button.
            const double roll = between(0, 100);
            // Grid cells whose number has been called. Cells with an empty text are left out,
            // because atoi reads them as 0.
            std::vector<std::string> goodDaubs;
            if (scene == 2)
                for (std::size_t i = 0; i < buttons.size(); ++i)
                    if (contains(buttons[i], "Grid/") &&
                        std::find(called.begin(), called.end(), std::atoi(cellTexts[i].c_str())) !=
                            called.end() &&
                        !cellTexts[i].empty())
                        goodDaubs.push_back(buttons[i]);
            const auto play = findButton("playBtn");
            const auto bingo = findButton("BingoBtn");
            // When this branch is not taken, the next condition draws a mode in any scene, so that
            // draw is part of what a seed plays.
            if (scene == 1 && roll < 25 && play) {
                done = send("tap " + *play);
            } else if (const auto mode = findButton("ModePicker/" + kModes[pick(kModes.size())]);
                       scene == 1 && roll < 40 && mode) {
                done = send("tap " + *mode);
            } else if (scene == 2 && roll < 35 && !goodDaubs.empty()) {
                done = send("tap " + goodDaubs[pick(goodDaubs.size())]);
            } else if (scene == 2 && roll < 40 && bingo) {
                done = send("tap " + *bingo);
            } else if (roll < 65) {
                const std::string& target = buttons[pick(buttons.size())];
                done = send("tap " + target);
                // "Delete my data" erases the best scores with everything else.
                if (endsWith(target, "ConfirmDeleteBtn"))
                    bestTotal = 0;
            } else if (roll < 90) {
                done = send(fmt::format("advance {:.2f}", chance(0.85) ? between(0.05, 1.5) : between(2, 8)));
            } else if (roll < 93) {
                // The back key quits the app from the menu and from the game-over panel.
                quitExpected = scene == 1 || (scene == 2 && watch.over);
                // The flag is set before the command goes out, because send reads it when no
                // answer comes. The run ends after this step even if the game did answer.
                done = send("key back");
            } else if (roll < 95) {
                // Lost and regained within one step, so the next look never finds the game without
                // focus because of this action.
                done = send("focus lost");
                if (done)
                    done = send("focus gained");
            } else if (roll < 97 && appCommands_) {
                // In four of five cases some time passes in the background; the app is brought
                // back before the step ends.
                done = send("app background");
                if (done && chance(0.8))
                    done = send(fmt::format("advance {:.2f}", between(0, 2)));
                if (done)
                    done = send("app foreground");
            } else if (roll < 98.5) {
                // Picks 0 to 6 and subtracts 3, so the date lies from three days before today to
                // three days after.
                done = send(fmt::format("date {}", today(static_cast<int>(pick(7)) - 3)));
            } else {
                // Scene 1 or 2 with equal chance, replaced by scene 0 in a quarter of the cases
                // when that is allowed.
                int target = static_cast<int>(1 + pick(2));
                if (options_.reloadStartScene && chance(0.25))
                    target = 0;
                done = send(fmt::format("scene {}", target));
            }
        }
        if (quitExpected)
            break;
    }

    // A game that gives no answer to this is recorded by send, which also clears alive, so the
    // check below does not report it twice.
    if (alive && !quitExpected)
        send("quit");
    const int status = game.finish();
    // Read after the process ended, because a leak report is only written at exit.
    const std::string tail = game.errorTail(40);
    const bool sanitizer = contains(tail, "ERROR: AddressSanitizer") ||
                           contains(tail, "ERROR: LeakSanitizer") || contains(tail, "runtime error:");
    // Skips runs whose failure send has already recorded. The error text is searched as well as
    // the status, since a "runtime error:" report need not change the exit status.
    if ((alive || quitExpected) && (sanitizer || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
        record("crash", fmt::format("the game ended with {}\n{}", describeStatus(status), tail), seed, game,
               arguments);
    // The run's folder stays when the run had a fault. Runs go one after another, so a fault of
    // this run is the last in the list.
    if (faults_.empty() || faults_.back().seed != seed)
        std::filesystem::remove_all(folder);
}

} // namespace soak

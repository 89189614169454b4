/*
 * Plays the daily game through text commands and their JSON answers: reach the menu, open the
 * daily game, then alternate between reading the controller's state and tapping cells by their
 * tree paths. Game time is moved on with `advance` commands, while a wait for the server also
 * sleeps in real time, since its answer does not depend on game time.
 */
#include "tests/support/DailyGamePlayer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace testsupport {

using nlohmann::json;

std::vector<std::string> DailyGamePlayer::Arguments(const std::string& dataDir,
                                                    const std::string& serverUrl) {
    return {"--data-dir", dataDir, "--server", serverUrl, "--seed", "7"};
}

// Walks the object tree with an explicit stack. The result has 25 entries whatever is found; a
// cell that is not in the tree leaves its entry empty, which `openDailyGame` and `playUntil` test
// for.
std::vector<std::string> DailyGamePlayer::cellPaths() {
    std::vector<std::string> paths(25);
    const json answer = game_.send("tree");
    std::vector<json> pending(answer.at("tree").begin(), answer.at("tree").end());
    while (!pending.empty()) {
        const json node = pending.back();
        pending.pop_back();
        const std::string name = node.at("name");
        const std::string path = node.value("path", "");
        // Cells are named "(row,column)" with one digit each: "(2,3)" goes to entry 2 * 5 + 3 =
        // 13. The second card uses the same names, so its cells are told apart by their path.
        if (name.size() == 5 && name[0] == '(' && name[2] == ',' && path.find("Card2") == std::string::npos)
            paths[static_cast<std::size_t>((name[1] - '0') * 5 + (name[3] - '0'))] = path;
        if (node.contains("children"))
            for (const json& child : node["children"])
                pending.push_back(child);
    }
    return paths;
}

bool DailyGamePlayer::shown(const std::string& path) {
    const json answer = game_.send("tree " + path);
    return answer.value("ok", false) && answer.at("tree").value("active", false);
}

// The default 300 tries come to 15 s of game time and at least 3 s of real time. The condition is
// tested once more after the last step.
bool DailyGamePlayer::waitFor(const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (done())
            return true;
        game_.send("advance 0.05");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

void DailyGamePlayer::playUntil(const std::function<bool()>& stop) {
    const std::vector<std::string> paths = cellPaths();
    std::size_t calls = 0;
    for (int step = 0; step < 2000 && !shown("gameOverPanel") && !stop(); ++step) {
        if (shown("watchVideoPopup")) {
            // "No thanks" shows a moment after the offer.
            for (int wait = 0; wait < 20 && !shown("watchVideoPopup/Body/noThanksButton"); ++wait)
                game_.send("advance 0.5");
            game_.send("tap noThanksButton");
            game_.send("advance 1");
            continue;
        }
        const json state = game_.inspect("GameController");
        const std::vector<int> called = state.at("newValues");
        // `calls` is the length of the list at the last daubing, so an equal length means no new
        // ball.
        if (called.size() == calls) {
            game_.send("advance 0.1");
            continue;
        }
        calls = called.size();
        game_.send("advance 0.5");
        const json cells = game_.inspect("GameController").at("cards").at(0);
        // Looks for the whole list of called numbers, not just the newest, so a cell missed
        // earlier is tapped now. A ball called during the half second above is not in `called`;
        // the longer list brings it in at the next step.
        for (std::size_t i = 0; i < 25; ++i)
            if (!paths[i].empty() && !cells[i].at("occupied") &&
                std::find(called.begin(), called.end(), cells[i].at("value").get<int>()) != called.end())
                game_.send("tap " + paths[i]);
    }
}

void DailyGamePlayer::playToTheEnd() {
    playUntil([] { return false; });
}

void DailyGamePlayer::prepare(const std::string& nickname) {
    // No tutorial and no first-use explanations of the powerups: they would stop play for a tap.
    for (const char* seen : {"howtoplay", "extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
        game_.send(std::string("set ") + seen + " 1");
    if (!nickname.empty())
        game_.send("set-string Nickname " + nickname);
    game_.send("advance 4");
}

bool DailyGamePlayer::openDailyGame() {
    if (!game_.send("tap dailyGameTile").value("ok", false))
        return false;
    // The attempt comes from the server in real time; then the game screen opens.
    if (!waitFor([&] { return game_.send("buttons").value("scene", -1) == 2; }))
        return false;
    // (A command that fails ends an automation run: nothing is inspected before it is there.)
    if (!waitFor([&] { return !cellPaths().front().empty(); }))
        return false;
    game_.send("advance 1.5");
    return true;
}

} // namespace testsupport

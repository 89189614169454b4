#pragma once

#include "tests/support/GameProcess.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Plays the headless game's daily game against a server as a steady player would, through the
// game's automation: the tests of the game as the daily board's client, on one server or through
// a cluster's balancer.
class DailyGamePlayer {
public:
    explicit DailyGamePlayer(GameProcess& game) : game_(game) {}

    // The game's arguments: its data in `dataDir`, named the server at `serverUrl`.
    static std::vector<std::string> Arguments(const std::string& dataDir, const std::string& serverUrl);

    // At the menu with nothing that stops play for a tap; the player's nickname chosen unless
    // `nickname` is empty.
    void prepare(const std::string& nickname = "Tester");
    // Taps the menu's daily tile and waits for the game screen and its cards; false if they
    // did not come.
    bool openDailyGame();
    // Half a second after each call, every called number of the card is daubed; the extra-time
    // offer is declined. Until `stop` holds or the game is over.
    void playUntil(const std::function<bool()>& stop);
    void playToTheEnd();

    bool shown(const std::string& path);
    // Runs frames until `done` holds, giving the game's requests real time to come back.
    bool waitFor(const std::function<bool()>& done, int tries = 300);
    // The tree paths of the first card's cells, row-major; empty before the card is there.
    std::vector<std::string> cellPaths();

private:
    GameProcess& game_;
};

} // namespace testsupport

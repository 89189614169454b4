#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Sentences for a player who cannot see the screen ("B 12", a daub's result, the time left): the
// game says them here and the host hands them to a screen reader (the browser page's live
// region); a host without one ignores them. The latest are kept for tests.
class Announcer {
public:
    static void say(std::string sentence);
    // Where each sentence goes as it is said; empty: nowhere.
    static void setHandler(std::function<void(const std::string&)> handler);
    // The latest sentences said (at most 100), oldest first.
    static std::vector<std::string> recent();
    static void clearRecent();
};

} // namespace engine

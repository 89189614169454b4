#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens web links in the user's browser. Only http:// and https:// links with a host and without
// spaces or control characters are accepted; anything else is refused with a warning line. Accepted
// links are recorded and handed to xdg-open as a single argument, never through a shell, unless
// launching is off (headless runs and tests only record). Main thread only.
class LinkOpener {
public:
    // True when `url` was accepted and, if launching is on, xdg-open started.
    static bool open(std::string_view url);

    static std::vector<std::string> openedLinks();
    static void clearRecord();

    static void setLaunchEnabled(bool enabled);
};

} // namespace engine

#include "platform/system/LinkLauncher.h"

#include "platform/log/Log.h"
#include "platform/system/ChildProcess.h"

#include <cstring>
#include <fmt/format.h>

namespace engine {

bool launchLink(const std::string& url) {
    const ChildProcess::Started opener = ChildProcess::start({"xdg-open", url});
    if (!opener.ok()) {
        Log::error(fmt::format("Cannot start xdg-open for {}: {}", url, std::strerror(opener.error)));
        return false;
    }
    // xdg-open hands the link to the browser and exits; reaping it off the main thread keeps it
    // from lingering as a zombie without making the game wait.
    ChildProcess::reapInBackground(opener.id);
    return true;
}

} // namespace engine

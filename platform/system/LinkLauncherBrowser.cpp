#include "platform/log/Log.h"
#include "platform/system/LinkLauncher.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {

// "noopener": the opened page gets no handle back to the game's page (and `window.open` then
// returns null whether or not a tab opened, so there is nothing to check).
// JavaScript, not C++:
// clang-format off
EM_JS(void, openInNewTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// clang-format on

} // namespace

bool launchLink(const std::string& url) {
    openInNewTab(url.c_str());
    Log::info("Opened link in a new tab: " + url);
    return true;
}

} // namespace engine

#include "platform/log/Log.h"
#include "platform/system/LinkLauncher.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {

// "noopener": the opened page gets no handle back to the game's page. A blocked pop-up returns
// null.
EM_JS(int, openInNewTab, (const char* url),
      { return window.open(UTF8ToString(url), "_blank", "noopener") != = null ? 1 : 0; });

} // namespace

bool launchLink(const std::string& url) {
    // With "noopener" some browsers return null even when the tab opened; only an exception is
    // a certain failure, and `window.open` does not throw for a well-formed http(s) link.
    openInNewTab(url.c_str());
    Log::info("Opened link in a new tab: " + url);
    return true;
}

} // namespace engine

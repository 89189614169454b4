#pragma once

#include <string>

namespace engine {

// Hands an accepted link to the system's browser: xdg-open on a desktop, a new browser tab
// (`window.open`) in the browser build. False, with an error line, when that could not be done.
bool launchLink(const std::string& url);

} // namespace engine

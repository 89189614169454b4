/*
 * Asks the browser for its preferred languages as newline-joined text and splits that into one tag
 * per entry, keeping the order.
 */
#include "platform/i18n/Translator.h"

#include <array>
#include <emscripten.h>
#include <sstream>

namespace i18n {

namespace {

// navigator.languages, most wanted first, one a line, written into `buffer`.
EM_JS(void, writeBrowserLanguages, (char* buffer, int size), {
    const list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                     : [navigator.language || ""];
    stringToUTF8(list.join("\n"), buffer, size);
});

} // namespace

std::vector<std::string> systemLanguages() {
    // stringToUTF8 writes at most the size it is given, terminator included, so a longer list is
    // cut at the end.
    std::array<char, 1024> joined{};
    writeBrowserLanguages(joined.data(), static_cast<int>(joined.size()));
    std::vector<std::string> result;
    std::istringstream lines(joined.data());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

} // namespace i18n

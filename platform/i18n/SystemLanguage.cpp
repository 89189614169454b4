#include "platform/i18n/Translator.h"

#include <cstdlib>
#include <string_view>

namespace i18n {

std::vector<std::string> systemLanguages() {
    std::vector<std::string> result;
    auto add = [&result](std::string_view tag) {
        if (!tag.empty() && tag != "C" && tag.substr(0, 2) != "C." && tag != "POSIX")
            result.emplace_back(tag);
    };
    // LANGUAGE is a colon-separated list of preferences, read by gettext before the locale.
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // The first of these that is set is the locale of messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            add(value);
            break;
        }
    return result;
}

} // namespace i18n

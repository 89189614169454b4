#include "platform/automation/ScriptLine.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

std::optional<ScriptLine> readScriptLine(std::string_view raw) {
    ScriptLine line{std::string(raw), {}};
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    line.words = scriptWords(line.text);
    // A line of white space only (vertical tabs and form feeds too) is blank.
    if (line.words.empty() || line.words.front().front() == '#')
        return std::nullopt;
    return line;
}

std::vector<std::string> scriptWords(std::string_view line) {
    std::istringstream stream{std::string(line)};
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::string restAfterWords(std::string_view line, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        if (at == std::string_view::npos)
            return {};
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string_view::npos ? std::string{} : std::string(line.substr(at));
}

void requireArgs(const std::vector<std::string>& words, std::size_t minimum, std::size_t maximum,
                 std::string_view usage) {
    std::size_t given = words.size() - 1;
    if (given < minimum || given > maximum)
        throw ScriptCommandError(fmt::format("usage: {}", usage));
}

// Texts in an answer come from the scene and the services; any byte in them that is not UTF-8
// is shown as U+FFFD rather than making the answer impossible to write.
std::string answerLine(const nlohmann::json& answer) {
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace engine

// Feeds arbitrary bytes, as one line, to the reading of an automation line: the split into words,
// the text after each word, the number readers, and the answer line the driver writes for it (the
// command word and an error message naming the line's text, as a refused line is answered). Beyond
// the sanitizers' checks: words are non-empty and hold no blank, every rest is a tail of the line,
// and a number reader either returns or throws ScriptCommandError.
#include "platform/automation/ScriptLine.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

template <class Number> void tryNumber(const std::string& word) {
    try {
        (void)engine::parseNumber<Number>(word, "N");
    } catch (const engine::ScriptCommandError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    if (raw.find('\n') != std::string_view::npos)
        return -1; // the driver reads one line at a time: a line holds no newline
    const std::optional<engine::ScriptLine> line = engine::readScriptLine(raw);
    if (!line)
        return 0;
    if (line->words.empty())
        __builtin_trap();
    for (std::size_t count = 0; count <= line->words.size(); ++count) {
        const std::string rest = engine::restAfterWords(line->text, count);
        if (rest.size() > line->text.size() ||
            line->text.compare(line->text.size() - rest.size(), rest.size(), rest) != 0)
            __builtin_trap();
    }
    for (const std::string& word : line->words) {
        if (word.empty() || word.find_first_of(" \t\n\v\f\r") != std::string::npos)
            __builtin_trap();
        tryNumber<double>(word);
        tryNumber<float>(word);
        tryNumber<long>(word);
        tryNumber<int>(word);
    }
    try {
        engine::requireArgs(line->words, 1, 1, "usage");
    } catch (const engine::ScriptCommandError&) {
    }
    const nlohmann::json answer = {{"ok", false},
                                   {"command", line->words.front()},
                                   {"error", "unknown command '" + line->words.front() + "'"},
                                   {"line", 1}};
    (void)engine::answerLine(answer);
    return 0;
}

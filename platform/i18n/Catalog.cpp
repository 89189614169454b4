/*
 * Turns the text of a .po file into a map from key to translated forms and answers lookups from
 * it. The parser walks the lines once, gathering fields in one Entry; a comment after a
 * translation, a new msgctxt or msgid, or the end of the text closes that entry, which is then
 * stored, taken as the header or dropped. The header supplies the language and the plural rule,
 * and findPlural uses that rule to choose among the stored forms.
 */
#include "platform/i18n/Catalog.h"

#include <fstream>
#include <sstream>

namespace i18n {

namespace {

// The fields of the entry being read.
struct Entry {
    std::string context;
    std::string id;
    std::map<int, std::string> forms;
    bool fuzzy = false;
    bool seen = false;
};

// The text of a quoted .po string with its C escapes decoded; none when it is not one.
std::optional<std::string> unquote(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            return std::nullopt;
        if (c != '\\') {
            result += c;
            continue;
        }
        // A backslash in the last place means that the closing quote was itself escaped, so the
        // string has no end.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case '"':
        case '\\':
            result += text[i];
            break;
        default:
            return std::nullopt;
        }
    }
    return result;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The value of `name: value` in a catalogue's header entry.
std::string headerField(std::string_view header, std::string_view name) {
    std::istringstream lines{std::string(header)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view view = line;
        // The colon must follow the name at once, so "Language" does not match a line starting
        // with "Language-Team:".
        if (view.size() > name.size() && view.substr(0, name.size()) == name && view[name.size()] == ':')
            return std::string(trimmed(view.substr(name.size() + 1)));
    }
    return {};
}

} // namespace

Catalog Catalog::parse(std::string_view source, std::vector<Problem>* problems) {
    Catalog catalog;
    Entry entry;
    // Where continuation lines ("...") go: the field named last.
    std::string* continued = nullptr;
    // Set by a problem in the current entry, which finish() then leaves out; it is cleared for the
    // next one.
    bool broken = false;
    int lineNumber = 0;
    auto report = [&](std::string what) {
        broken = true;
        if (problems)
            problems->push_back({lineNumber, std::move(what)});
    };
    auto finish = [&] {
        if (entry.seen && !broken) {
            // The entry with neither id nor context is the header, and it is read even when marked
            // fuzzy. If its plural rule does not parse, the catalogue keeps the rule it had.
            if (entry.id.empty() && entry.context.empty()) {
                const std::string& header = entry.forms[0];
                if (auto rule = PluralRule::parse(headerField(header, "Plural-Forms")))
                    catalog.plural_ = std::move(*rule);
                else if (!headerField(header, "Plural-Forms").empty() && problems)
                    problems->push_back({lineNumber, "the Plural-Forms header does not parse"});
                catalog.language_ = headerField(header, "Language");
            } else if (!entry.fuzzy) {
                std::vector<std::string> forms;
                for (const auto& [index, text] : entry.forms) {
                    // The map yields indices in ascending order, and they must run 0, 1, 2 without
                    // a gap: with forms 0 and 2, index 2 arrives when one form has been collected,
                    // and the entry is dropped. One empty form drops the whole entry as well.
                    if (index != static_cast<int>(forms.size()) || text.empty()) {
                        forms.clear();
                        break;
                    }
                    forms.push_back(text);
                }
                if (!forms.empty()) {
                    // The context is joined to the id by the byte 4, as gettext does, so the same
                    // id can occur under several contexts. Lookups must use a key built the same
                    // way. A repeated key replaces the earlier entry.
                    std::string key = entry.context.empty() ? entry.id : entry.context + '\x04' + entry.id;
                    catalog.entries_[std::move(key)] = std::move(forms);
                }
            }
        }
        entry = Entry{};
        // The pointer led into the old entry's fields, so it must not be used after the reset.
        continued = nullptr;
        broken = false;
    };

    std::size_t start = 0;
    while (start <= source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        const std::string_view line = trimmed(source.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        if (line[0] == '#') {
            // A comment starts the next entry once the current one has its translation.
            if (!entry.forms.empty())
                finish();
            if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos)
                entry.fuzzy = true;
            continue;
        }
        if (line[0] == '"') {
            auto text = unquote(line);
            if (!continued || !text)
                report("a string line that continues nothing or is not a quoted string");
            else
                *continued += *text;
            continue;
        }
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view keyword = line.substr(0, space);
        auto value = space == std::string_view::npos ? std::nullopt : unquote(trimmed(line.substr(space)));
        if (!value) {
            report(std::string("a field without a quoted string: ").append(keyword));
            continue;
        }
        // A context or an id starts the next entry, unless the id follows its own entry's context.
        const bool afterContext = !entry.context.empty() && entry.id.empty() && entry.forms.empty();
        // entry.seen is still false when just comments came before, so a fuzzy flag read above a
        // msgid stays with that entry.
        if ((keyword == "msgctxt" || keyword == "msgid") && entry.seen &&
            !(keyword == "msgid" && afterContext))
            finish();
        entry.seen = true;
        if (keyword == "msgctxt") {
            entry.context = std::move(*value);
            continued = &entry.context;
        } else if (keyword == "msgid") {
            entry.id = std::move(*value);
            continued = &entry.id;
        } else if (keyword == "msgid_plural") {
            // The forms come from msgstr[n]; the plural source text is only for translators.
            continued = nullptr;
        } else if (keyword == "msgstr") {
            // A std::map keeps its elements in place, so this pointer stays valid while further
            // forms are added.
            continued = &(entry.forms[0] = std::move(*value));
        } else if (keyword.substr(0, 7) == "msgstr[" && keyword.back() == ']') {
            int index = 0;
            // A character that is not a digit, or a value above 999, turns index into 1000, where
            // it stays because 1000 is not below 100: "12" gives 12, "1x2" gives 1000.
            for (char c : keyword.substr(7, keyword.size() - 8))
                index = c >= '0' && c <= '9' && index < 100 ? index * 10 + (c - '0') : 1000;
            if (index >= 1000) {
                report("a plural form number that is not a number");
                continue;
            }
            continued = &(entry.forms[index] = std::move(*value));
        } else {
            report(std::string("an unknown field: ").append(keyword));
        }
    }
    // No later line closes the last entry.
    finish();
    return catalog;
}

std::optional<Catalog> Catalog::load(const std::filesystem::path& path, std::vector<Problem>* problems) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), problems);
}

// front() needs at least one form, which holds because parse() stores no empty list. The returned
// pointer leads into the catalogue and lasts no longer than the entry there.
const std::string* Catalog::find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second.front();
}

const std::string* Catalog::findPlural(std::string_view key, std::int64_t count) const {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return nullptr;
    // An entry may hold fewer forms than the rule can choose: with two stored forms, form 2 falls
    // back to the last one, and a plain text gives its single form for any count.
    const auto form = static_cast<std::size_t>(plural_.formFor(count));
    return form < found->second.size() ? &found->second[form] : &found->second.back();
}

std::vector<std::string> Catalog::keys() const {
    std::vector<std::string> result;
    for (const auto& [key, forms] : entries_)
        result.push_back(key);
    return result;
}

std::size_t Catalog::formCount(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? 0 : found->second.size();
}

} // namespace i18n

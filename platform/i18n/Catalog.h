#pragma once

#include "platform/i18n/PluralRule.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

// One language's texts, read from a gettext .po file: each entry's msgid is the text's key, its
// msgstr (or msgstr[0..n] under a msgid_plural) the text in that language. Entries marked fuzzy
// and entries with an empty translation are left out, so that the lookup falls back to another
// language instead of showing nothing.
class Catalog {
public:
    struct Problem {
        int line = 0;
        std::string what;
    };

    // Reads `source`, the text of a .po file. A line that cannot be read is reported in
    // `problems` and its entry skipped; the rest of the file is still read.
    static Catalog parse(std::string_view source, std::vector<Problem>* problems = nullptr);
    // Reads the file at `path`; none when it cannot be opened.
    static std::optional<Catalog> load(const std::filesystem::path& path, std::vector<Problem>* problems);

    // The text for `key`, none when the catalogue has no translation for it.
    const std::string* find(std::string_view key) const;
    // The form of a plural text for `count`, following the catalogue's plural rule.
    const std::string* findPlural(std::string_view key, std::int64_t count) const;

    const PluralRule& pluralRule() const { return plural_; }
    // The "Language" header, such as "de".
    const std::string& language() const { return language_; }
    // Every key with a translation, in key order.
    std::vector<std::string> keys() const;
    // The number of forms an entry holds: 1 for a plain text, the plural forms for a plural one.
    std::size_t formCount(std::string_view key) const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> entries_;
    PluralRule plural_;
    std::string language_;
};

} // namespace i18n

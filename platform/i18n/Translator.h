#pragma once

#include "platform/i18n/Catalog.h"
#include "platform/i18n/Message.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

// The string table of every language and the language in use. English ("en") holds the source
// texts and is the fallback: a key that the language in use does not translate is shown in
// English, and a key that English lacks is shown as the key itself (which the screen tests
// catch). Numbers, decimals, dates and times follow conventions the catalogue itself gives:
//   locale.group        the digit group separator ("," "." or a narrow no-break space)
//   locale.group_from   the smallest number that is grouped ("1000", "10000")
//   locale.decimal      the decimal separator
//   locale.date         a date: {day} {day2} {month} {month2} {year} ({day2} zero-padded)
//   locale.time         a time: {hour} {hour2} {hour12} {minute2} {ampm}
//   locale.am, locale.pm
class Translator {
public:
    static constexpr std::string_view source = "en";

    static Translator& instance();

    // Reads every `<language>.po` in `folder` (replacing what was read before); a file that cannot
    // be read is logged and left out.
    void loadFolder(const std::filesystem::path& folder);
    void addCatalog(std::string language, Catalog catalog);
    // The languages with a catalogue, English first, then by code.
    std::vector<std::string> languages() const;
    const Catalog* catalog(std::string_view language) const;

    // Uses `language` from now on; English when there is no catalogue for it (and false).
    bool setLanguage(std::string_view language);
    const std::string& language() const { return language_; }
    // Counts the changes of language, so that what shows a translated text knows to redo it.
    std::uint64_t revision() const { return revision_; }

    // The first of `preferences` (tags such as "de-DE", "fr_CA.UTF-8" or "es") whose language has
    // a catalogue, by its language part.
    std::optional<std::string> match(const std::vector<std::string>& preferences) const;

    std::string text(const Message& message) const;
    // The text of `key` in the language in use only (no English fallback); none when that language
    // does not translate it. For texts whose English source is kept in the code itself.
    const std::string* translation(std::string_view key) const;
    std::string number(std::int64_t value) const;
    std::string decimal(Decimal value) const;
    std::string date(Date value) const;
    std::string time(TimeOfDay value) const;

private:
    const std::string* lookup(const Message& message) const;
    std::string convention(std::string_view key, std::string_view fallback) const;
    std::string argument(const Argument& value) const;

    std::map<std::string, Catalog, std::less<>> catalogs_;
    std::string language_{source};
    std::uint64_t revision_ = 0;
};

// Fills `{name}` placeholders of `pattern` with `values`; a placeholder without a value stays.
std::string fill(std::string_view pattern, const std::vector<std::pair<std::string, std::string>>& values);

// The player's languages as the system lists them, most wanted first: the LANGUAGE list, then
// LC_ALL, LC_MESSAGES and LANG natively ("C" and "POSIX" name none); navigator.languages in a
// browser.
std::vector<std::string> systemLanguages();

} // namespace i18n

/*
 * Turns messages into display text: it loads a folder of .po catalogues into one table per
 * language, remembers the language in use, and fills the pattern found for a message with
 * formatted arguments. Number, date and time formatting reads its separators and patterns through
 * the same lookup as the messages. Catalogues must be loaded before a language is chosen, since
 * setLanguage accepts just those in the table.
 */
#include "platform/i18n/Translator.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>

namespace i18n {

namespace {

std::string twoDigits(int value) {
    return fmt::format("{:02}", value);
}

// The language part of a tag: "de" of "de-DE", "fr_CA.UTF-8" or "DE".
std::string languagePart(std::string_view tag) {
    // Stops at the first character that is not a letter, so a tag starting with one gives an empty
    // string. The casts are needed because isalpha and tolower are undefined for negative char
    // values.
    std::string result;
    for (char c : tag) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

} // namespace

Translator& Translator::instance() {
    // The game's own catalogues are read once, at the first use.
    static Translator translator = [] {
        Translator loaded;
        loaded.loadFolder(std::filesystem::path(ASSET_DIR) / "locale");
        return loaded;
    }();
    return translator;
}

void Translator::loadFolder(const std::filesystem::path& folder) {
    catalogs_.clear();
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        if (file.path().extension() != ".po")
            continue;
        std::vector<Catalog::Problem> problems;
        auto catalog = Catalog::load(file.path(), &problems);
        for (const auto& problem : problems)
            engine::Log::warning(
                fmt::format("i18n: {}:{}: {}", file.path().string(), problem.line, problem.what));
        if (!catalog) {
            engine::Log::warning(fmt::format("i18n: cannot read {}", file.path().string()));
            continue;
        }
        addCatalog(file.path().stem().string(), std::move(*catalog));
    }
    if (error)
        engine::Log::warning(
            fmt::format("i18n: cannot list the translations in {}: {}", folder.string(), error.message()));
    // The reload may have dropped the language in use.
    if (!catalogs_.contains(language_))
        setLanguage(source);
    ++revision_;
}

void Translator::addCatalog(std::string language, Catalog catalog) {
    catalogs_[std::move(language)] = std::move(catalog);
    ++revision_;
}

std::vector<std::string> Translator::languages() const {
    std::vector<std::string> result;
    if (catalogs_.contains(source))
        result.emplace_back(source);
    for (const auto& [language, catalog] : catalogs_)
        if (language != source)
            result.push_back(language);
    return result;
}

const Catalog* Translator::catalog(std::string_view language) const {
    const auto found = catalogs_.find(language);
    // The pointer leads into the map: adding another language leaves it valid, loadFolder does
    // not.
    return found == catalogs_.end() ? nullptr : &found->second;
}

bool Translator::setLanguage(std::string_view language) {
    const bool known = catalogs_.contains(language);
    // An unknown language still switches to English. The revision rises when the name really
    // changes, so choosing the same language again leaves it alone.
    const std::string chosen(known ? language : source);
    if (chosen != language_) {
        language_ = chosen;
        ++revision_;
    }
    return known;
}

std::optional<std::string> Translator::match(const std::vector<std::string>& preferences) const {
    for (const auto& tag : preferences) {
        const std::string language = languagePart(tag);
        if (catalogs_.contains(language))
            return language;
    }
    return std::nullopt;
}

const std::string* Translator::lookup(const Message& message) const {
    for (const std::string_view language : {std::string_view(language_), source}) {
        const Catalog* table = catalog(language);
        if (!table)
            continue;
        // The count goes to whichever table is being searched, so a message that falls back to
        // English is chosen from the English forms.
        const std::string* found = message.pluralCount()
                                       ? table->findPlural(message.keyOrText(), *message.pluralCount())
                                       : table->find(message.keyOrText());
        if (found)
            return found;
    }
    return nullptr;
}

std::string Translator::text(const Message& message) const {
    if (message.empty())
        return {};
    // Verbatim text skips the catalogues; with arguments it serves as its own pattern.
    if (message.isVerbatim() && message.arguments().empty())
        return message.keyOrText();
    const std::string* pattern = message.isVerbatim() ? &message.keyOrText() : lookup(message);
    if (!pattern)
        return message.keyOrText();
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [name, value] : message.arguments())
        values.emplace_back(name, argument(value));
    return fill(*pattern, values);
}

const std::string* Translator::translation(std::string_view key) const {
    const Catalog* table = catalog(language_);
    return table ? table->find(key) : nullptr;
}

std::string Translator::argument(const Argument& value) const {
    // std::visit needs an overload for each alternative of Argument, so a new alternative must get
    // one here. A nested message goes back through text(), which resolves its own arguments.
    struct Visitor {
        const Translator& translator;
        std::string operator()(std::int64_t number) const { return translator.number(number); }
        std::string operator()(Decimal number) const { return translator.decimal(number); }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(Date day) const { return translator.date(day); }
        std::string operator()(TimeOfDay moment) const { return translator.time(moment); }
        std::string operator()(const std::shared_ptr<const Message>& inner) const {
            return inner ? translator.text(*inner) : std::string();
        }
    };
    return std::visit(Visitor{*this}, value);
}

std::string Translator::convention(std::string_view key, std::string_view fallback) const {
    const std::string* found = lookup(Message::key(std::string(key)));
    return found ? *found : std::string(fallback);
}

std::string Translator::number(std::int64_t value) const {
    // Negating in unsigned arithmetic covers the lowest int64, whose magnitude,
    // 9223372036854775808, does not fit a signed value.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::uint64_t groupFrom = 1000;
    try {
        groupFrom = std::stoull(convention("locale.group_from", "1000"));
    } catch (const std::exception&) {
        // A catalogue without a readable threshold groups from a thousand.
    }
    // With a threshold of 10000, 1234 stays "1234" and 12345 becomes "12,345".
    const std::string separator = magnitude >= groupFrom ? convention("locale.group", ",") : "";
    std::string result = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes where the digits left are a multiple of three: in 1234567 before index
        // 1 (6 left) and index 4 (3 left), giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

std::string Translator::decimal(Decimal value) const {
    const int decimals = std::clamp(value.decimals, 0, 9);
    // Rounding on a scaled integer lets it carry into the whole part: 1.999 with two decimals
    // becomes 200, shown as "2.00". The cap keeps large values within int64 before the cast.
    const double rounded = std::round(std::abs(value.value) * std::pow(10.0, decimals));
    const auto scaled = static_cast<std::int64_t>(std::min(rounded, 9e17));
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    // The sign is added here because the whole part may be 0 and would lose it: -0.5 with one
    // decimal gives "-0.5", while -0.001 with two rounds to 0 and shows no minus.
    std::string result = (value.value < 0 && scaled != 0 ? "-" : "") + number(scaled / unit);
    if (decimals > 0)
        result += convention("locale.decimal", ".") + fmt::format("{:0{}}", scaled % unit, decimals);
    return result;
}

std::string Translator::date(Date value) const {
    // The pattern picks from the forms offered: 5 March 2024 is "3/5/2024" by default.
    return fill(convention("locale.date", "{month}/{day}/{year}"), {{"day", std::to_string(value.day)},
                                                                    {"day2", twoDigits(value.day)},
                                                                    {"month", std::to_string(value.month)},
                                                                    {"month2", twoDigits(value.month)},
                                                                    {"year", std::to_string(value.year)}});
}

std::string Translator::time(TimeOfDay value) const {
    // Hours 0 and 12 both show as 12: 0:05 becomes "12:05 AM" and 13:05 "1:05 PM" by default.
    const int hour12 = value.hour % 12 == 0 ? 12 : value.hour % 12;
    return fill(convention("locale.time", "{hour12}:{minute2} {ampm}"),
                {{"hour", std::to_string(value.hour)},
                 {"hour2", twoDigits(value.hour)},
                 {"hour12", std::to_string(hour12)},
                 {"minute2", twoDigits(value.minute)},
                 {"ampm", value.hour < 12 ? convention("locale.am", "AM") : convention("locale.pm", "PM")}});
}

// Scans the pattern once and never rescans inserted values, so braces inside a value stay as text.
// An opening brace without a closing one ends the scan, and the rest is copied unchanged.
std::string fill(std::string_view pattern, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string result;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = pattern.find('}', open);
        if (close == std::string_view::npos)
            break;
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        const auto value =
            std::find_if(values.begin(), values.end(), [name](const auto& v) { return v.first == name; });
        result.append(pattern.substr(at, open - at));
        if (value == values.end())
            result.append(pattern.substr(open, close - open + 1));
        else
            result.append(value->second);
        at = close + 1;
    }
    result.append(pattern.substr(std::min(at, pattern.size())));
    return result;
}

} // namespace i18n

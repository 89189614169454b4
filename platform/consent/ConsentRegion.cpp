/*
 * Derives a country from the locale variables of the environment and looks it up in a fixed list
 * of two-letter codes. An empty country means unknown and is not in the list, so an unknown place
 * counts as one that needs no consent.
 */
#include "platform/consent/ConsentRegion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

// The European Union, Iceland, Liechtenstein and Norway, and the United Kingdom.
constexpr std::array<std::string_view, 31> consentCountries{
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB"};

} // namespace

std::string ConsentRegion::countryOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const auto separator = locale.find('_');
    if (separator == std::string_view::npos)
        return {};
    std::string_view territory = locale.substr(separator + 1);
    territory = territory.substr(0, territory.find_first_of(".@"));
    // Numeric territories are turned away too: "es_419" gives an empty string, not "419".
    if (territory.empty() || !std::all_of(territory.begin(), territory.end(),
                                          [](unsigned char c) { return std::isalpha(c) != 0; }))
        return {};
    std::string country(territory);
    std::transform(country.begin(), country.end(), country.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return country;
}

std::string ConsentRegion::systemCountry() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable with a value decides, even if it names no country: LC_ALL=C with
        // LANG=de_DE gives an empty string.
        if (value && *value)
            return countryOfLocale(value);
    }
    return {};
}

// The comparison is case-sensitive, so "de" is not found; countryOfLocale() already returns upper
// case.
bool ConsentRegion::requiresConsent(std::string_view country) {
    if (country == "UK")
        country = "GB";
    return std::find(consentCountries.begin(), consentCountries.end(), country) != consentCountries.end();
}

} // namespace engine

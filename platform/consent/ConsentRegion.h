#pragma once

#include <string>
#include <string_view>

namespace engine {

// Where the device is, as the system locale tells, and whether the law there asks for consent
// before adverts may use personal data.
class ConsentRegion {
public:
    // The country part of a locale name in upper case: "de_DE.UTF-8@euro" gives "DE"; a name
    // without one ("C", "POSIX", "en") gives an empty string.
    static std::string countryOfLocale(std::string_view locale);
    // The country of the locale that messages use: the first of LC_ALL, LC_MESSAGES and LANG that
    // is set and not empty.
    static std::string systemCountry();
    // True for the countries of the European Economic Area and the United Kingdom (ISO 3166 codes;
    // "UK" is taken for "GB").
    static bool requiresConsent(std::string_view country);
};

} // namespace engine

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The language the game's texts and spoken calls are in: the player's choice from the options page,
// kept in the settings store as "Language", or else the first of the system's languages that the
// game has, or else English.
class GameLanguage {
public:
    static constexpr std::string_view LanguageKey = "Language";

    // Picks the language at start-up (after the settings store is open): `forRun` when given (the
    // command line's, not stored), else the stored choice, the system's or English.
    static void Apply(const std::optional<std::string>& forRun = std::nullopt);
    // The player's choice: stored, used at once, and every live screen's texts translated again.
    static void Choose(std::string_view language);
    static const std::string& Current();
    // The name of a language in that language ("Deutsch"), as the options page offers it.
    static std::string NativeName(std::string_view language);
};

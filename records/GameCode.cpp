/*
 * Writes a seed as six base-32 digits after a mode prefix and reads such text back. Both
 * directions share `Alphabet` and `SeedLength`, so changing either can make codes already handed
 * out mean another game or none.
 */
#include "records/GameCode.h"

#include "rules/DealRandom.h"

#include <cctype>

std::string GameCode::Prefix(Gametype mode) {
    return std::string(IsDualMode(mode) ? "D-" : "S-") + (IsHardMode(mode) ? "75" : "50");
}

std::string GameCode::text() const {
    std::string digits(SeedLength, '0');
    std::uint64_t rest = seed % DealRandom::SeedLimit;
    for (std::size_t i = SeedLength; i-- > 0;) {
        // Filled from the right, lowest digit first: seed 33 is 1 * 32 + 1 and becomes "000011".
        digits[i] = Alphabet[rest % Alphabet.size()];
        rest /= Alphabet.size();
    }
    return Prefix(mode) + "-" + digits;
}

std::optional<GameCode> GameCode::Parse(std::string_view text) {
    std::string compact;
    for (char c : text) {
        const auto letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (letter == ' ' || letter == '-' || letter == '\t')
            continue;
        // Applied to the whole text, so "s5o 00001i" becomes "S50000011", which is S-50 with seed
        // 33.
        compact.push_back(letter == 'O' ? '0' : letter == 'I' || letter == 'L' ? '1' : letter);
    }
    // "S75" or "D50" and six seed characters.
    if (compact.size() != 3 + SeedLength || (compact[0] != 'S' && compact[0] != 'D'))
        return std::nullopt;
    const std::string balls = compact.substr(1, 2);
    if (balls != "50" && balls != "75")
        return std::nullopt;
    GameCode code;
    const bool dual = compact[0] == 'D';
    const bool hard = balls == "75";
    code.mode = dual ? (hard ? Gametype::DualCardHard : Gametype::DualCardEasy)
                     : (hard ? Gametype::SingleCardHard : Gametype::SingleCardEasy);
    for (std::size_t i = 3; i < compact.size(); ++i) {
        const std::size_t value = Alphabet.find(compact[i]);
        if (value == std::string_view::npos)
            return std::nullopt;
        // Six digits of at most 31 stay below 32^6 = 2^30, so the seed cannot overflow.
        code.seed = code.seed * Alphabet.size() + value;
    }
    return code;
}

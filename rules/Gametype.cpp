/*
 * Gives each mode the name under which the record's JSON stores it and RecordFromJson finds it
 * again.
 */
#include "rules/Gametype.h"

#include <string>

std::string GametypeName(Gametype mode) {
    switch (mode) {
    case Gametype::SingleCardEasy:
        return "SingleCardEasy";
    case Gametype::SingleCardHard:
        return "SingleCardHard";
    case Gametype::DualCardEasy:
        return "DualCardEasy";
    case Gametype::DualCardHard:
        return "DualCardHard";
    }
    // Reached for a value outside the enumerators: 7 gives "7".
    return std::to_string(static_cast<int>(mode));
}

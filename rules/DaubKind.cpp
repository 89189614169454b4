/*
 * Converts daub verdicts to and from their names through one shared table.
 */
#include "rules/DaubKind.h"

#include <array>

namespace {

// Indexed by the enum's value, so the order must match DaubKind.
constexpr std::array<std::string_view, 6> names{"timely", "late", "earlier", "picked", "free", "wrong"};

} // namespace

std::string_view DaubKindName(DaubKind kind) {
    return names[static_cast<std::size_t>(kind)];
}

std::optional<DaubKind> DaubKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<DaubKind>(i);
    return std::nullopt;
}

#pragma once

#include <optional>
#include <string_view>

// How a tap on a card cell was judged.
enum class DaubKind {
    Timely,  // the latest ball, while its clock ran
    Late,    // the latest ball after its clock ran out: marked, no points
    Earlier, // a ball called before the latest
    Picked,  // a number picked with the extra ball, not called
    Free,    // the pending free daub
    Wrong,   // a number neither called nor picked
};

// "timely", "late", "earlier", "picked", "free", "wrong": as records write a daub's verdict.
std::string_view DaubKindName(DaubKind kind);
std::optional<DaubKind> DaubKindFromName(std::string_view name);
// A daub of a called number (timely, late or earlier).
constexpr bool IsCalledDaub(DaubKind kind) {
    return kind == DaubKind::Timely || kind == DaubKind::Late || kind == DaubKind::Earlier;
}

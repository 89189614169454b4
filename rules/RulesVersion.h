#pragma once

#include <string_view>

// The version of the rules a record was played under. It changes whenever a rule changes the
// score a record's events come to, so that a replay knows which rules a record follows.
inline constexpr std::string_view RulesVersion = "2";

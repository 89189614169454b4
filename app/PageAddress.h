#pragma once

#include "app/CommandLine.h"

#include <string_view>

namespace app {

// The options a link to the browser build may choose, read from the query of its address
// ("?seed=7&mode=dual-hard&scene=2"): `seed` (a whole number that fits 64 bits), `mode` (one of
// `modeNames()`) and `scene` (one digit). Any other parameter, and a value that does not fit,
// is ignored: a link never reaches the data folder, a script, a service address or the date, and
// none of the three changes a daily game, which is dealt from the date alone.
Options optionsFromAddress(std::string_view query);

} // namespace app

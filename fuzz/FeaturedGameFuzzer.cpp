// Feeds arbitrary bytes to the featured-game document parser. Beyond the sanitizers' checks, a
// parse must be repeatable and a refused document must carry its reason and no values.
#include "promo/FeaturedGame.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const auto first = promo::ParseFeaturedGame(xml);
    const auto second = promo::ParseFeaturedGame(xml);
    if (first.error != second.error || first.value.gameIconUrl != second.value.gameIconUrl ||
        first.value.gameUrl != second.value.gameUrl)
        __builtin_trap();
    if (!first.ok() && (first.value.gameIconUrl || first.value.gameUrl))
        __builtin_trap();
    return 0;
}

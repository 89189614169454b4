// Feeds arbitrary bytes to the media-list document parser. Beyond the sanitizers' checks, a parse
// must be repeatable, a refused list must be empty, and no entry can hold more text than the
// document does once converted to UTF-8 (at most twice its bytes, for Latin-1).
#include "promo/MediaList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const auto first = promo::ParseMediaList(xml);
    const auto second = promo::ParseMediaList(xml);
    if (first.error != second.error || first.value != second.value)
        __builtin_trap();
    if (!first.ok() && !first.value.empty())
        __builtin_trap();
    for (const SocialMediaData& entry : first.value)
        if (entry.iconUrl.size() + entry.mediaUrl.size() > 2 * size)
            __builtin_trap();
    return 0;
}

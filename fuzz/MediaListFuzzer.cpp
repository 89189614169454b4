// Feeds arbitrary bytes to the media-list document parser. Beyond the sanitizers' checks, a parse
// must be repeatable, a refused list must be empty, and the entries together can hold no more
// text than the reading budget allows (about twice the document's bytes), however they nest.
#include "promo/MediaList.h"
#include "promo/XmlReading.h"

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
    std::size_t text = 0;
    for (const SocialMediaData& entry : first.value)
        text += entry.iconUrl.size() + entry.mediaUrl.size();
    if (text > promo::readingBudget(xml))
        __builtin_trap();
    return 0;
}

#pragma once

#include <string>

// One entry of the media list: where its icon is and the link its button opens.
struct SocialMediaData {
    std::string iconUrl;
    std::string mediaUrl;

    bool operator==(const SocialMediaData&) const = default;
};

#pragma once

#include "platform/ads/HouseCreative.h"
#include "platform/system/AppIdentity.h"

#include <vector>

namespace app {

// The product the platform runs: its name in the window title and notifications, its data folder,
// the prefix of the environment variables a deployment sets (BINGO_ANALYTICS_URL, ...).
inline engine::AppIdentity productIdentity() {
    return {.displayName = "Bingo",
            .folderName = "bingo",
            .environmentPrefix = "BINGO_",
            .version = BINGO_VERSION};
}

// The house adverts: they promote a mode or the backgrounds of the game. Their words are keys of the
// string table.
inline std::vector<engine::HouseCreative> productHouseCreatives() {
    using engine::Color;
    return {
        {"dual-cards", "ad_dual_cards", "ad.dual_cards.headline", "ad.dual_cards.body",
         "ad.dual_cards.banner", "ad.dual_cards.action", Color::hex(0xff7a2f)},
        {"hard-mode", "ad_hard_mode", "ad.hard_mode.headline", "ad.hard_mode.body", "ad.hard_mode.banner",
         "ad.hard_mode.action", Color::hex(0xe8336b)},
        {"backgrounds", "ad_backgrounds", "ad.backgrounds.headline", "ad.backgrounds.body",
         "ad.backgrounds.banner", "ad.backgrounds.action", Color::hex(0x23b26d)},
    };
}

} // namespace app

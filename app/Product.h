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

// The house adverts: they promote a mode or the backgrounds of the game.
inline std::vector<engine::HouseCreative> productHouseCreatives() {
    using engine::Color;
    return {
        {"dual-cards", "ad_dual_cards", "Two cards, twice the fun!",
         "Play Dual Card bingo: daub two cards at once and chase twice the bingos.",
         "Two cards at once? Try Dual Card bingo!", "PLAY DUAL CARD", Color::hex(0xff7a2f)},
        {"hard-mode", "ad_hard_mode", "Ready for 75 balls?",
         "Hard mode calls every ball from B 1 to O 75. How many bingos can you score in two minutes?",
         "75 balls, two minutes: take on Hard mode!", "TRY HARD MODE", Color::hex(0xe8336b)},
        {"backgrounds", "ad_backgrounds", "Make the board yours",
         "Pick a bright new background in the store, or earn one with the daily rewards.",
         "New backgrounds are waiting in the store!", "SEE BACKGROUNDS", Color::hex(0x23b26d)},
    };
}

} // namespace app

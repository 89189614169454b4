#include "platform/ads/HouseCreative.h"

namespace engine {

const std::vector<HouseCreative>& HouseCreative::all() {
    static const std::vector<HouseCreative> creatives{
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
    return creatives;
}

const HouseCreative& HouseCreative::at(std::size_t index) {
    const auto& creatives = all();
    return creatives[index % creatives.size()];
}

} // namespace engine

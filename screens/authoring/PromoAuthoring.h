#pragma once

#include <string>

namespace engine {
class Object;
}

// The deployment's settings of the cross-promotion: the addresses of the featured-game and
// media-list documents and the host of the platform store. Empty addresses fetch nothing (the
// fetch fails with its error line and nothing of it is shown).
struct PromoSettings {
    std::string featuredGameUrl;
    std::string mediaListUrl;
    std::string storeHost;
};

// The settings from the environment: BINGO_FEATURED_GAME_URL, BINGO_MEDIA_LIST_URL and the menu's
// store host (BINGO_STORE_HOST, see `MenuStoreHost`).
PromoSettings PromoSettingsFromEnvironment();

// Builds the cross-promotion row under `parent`, centred and shrunk to fit inside it: the
// featured-game tile (hidden until its icon arrives; a tap opens the game's link), the row of media
// buttons that the media list fills (in a view that scrolls it when it is longer than four), and the "more
// games" button that opens the store page of the studio's other game. Sets every authored field of
// `XMLFetcher`, `SocialMedia` and `MoreGames` and binds every button. Returns the row, named "Promotion".
engine::Object& buildPromotion(engine::Object& parent, const PromoSettings& settings);

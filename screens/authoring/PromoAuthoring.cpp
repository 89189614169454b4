#include "screens/authoring/PromoAuthoring.h"

#include "online/DailyBoardClient.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "promo/FitInsideParent.h"
#include "promo/FitViewportToContent.h"
#include "promo/MoreGames.h"
#include "promo/SocialMedia.h"
#include "promo/XMLFetcher.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/StoreHost.h"

#include <cstdlib>
#include <string_view>

namespace {

using engine::Object;
using engine::Vec2;
using namespace authoring;

// The studio's other game, whose store page the "more games" button opens.
constexpr const char* moreGamesAppId = "com.brinvaltor.solitaire";

// --- layout (canvas units): one row, 184 high, shrunk as a whole when its parent is smaller ---

constexpr float rowHeight = 184;
constexpr float rowSpacing = 40;
constexpr Vec2 featuredIconSize{150, 150};
constexpr Vec2 featuredFrameSize{184, 184};
constexpr Vec2 featuredBadgeSize{64, 64};
constexpr Vec2 featuredBadgeAt{62, 62};
constexpr float mediaButtonSize = 124;
constexpr float mediaIconSize = 70;
constexpr float mediaSpacing = 24;
// The media entries scroll inside a view at most this wide: four entries and a part of the fifth,
// so that a longer list shows that it goes on. With the featured game and the "more games" button
// the row is then at most 1040 wide, and shrinks only a little to fit the menu's 1000.
constexpr float mediaViewWidth = 4 * (mediaButtonSize + mediaSpacing) + 48;
constexpr Vec2 moreGamesSize{170, 170};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The featured game: the downloaded icon, under a gold frame with a star badge. The icon's raw
// image takes the taps; the tile stays hidden, its image off, until the icon has arrived.
void buildFeaturedGame(Object& row, const PromoSettings& settings) {
    auto& fetcher = row.addComponent<XMLFetcher>();
    fetcher.s3Url = settings.featuredGameUrl;

    Object& tile = place(row, "FeaturedGame", {0, 0}, featuredIconSize);
    auto& icon = tile.addComponent<engine::RawImage>();
    icon.setEnabled(false);
    accessibleName(tile, tr("access.featured_game"));
    pressable(tile).addClickHandler([target = engine::ref(&fetcher)] {
        if (XMLFetcher* live = target.get())
            live->OnImageClick();
    });
    decoration(place(tile, "Frame", {0, 0}, featuredFrameSize), "promo_featured_frame", panelFallback);
    Object& badge = place(tile, "Badge", featuredBadgeAt, featuredBadgeSize);
    decoration(badge, "promo_featured_badge", panelFallback);
    tile.setActive(false);
    fetcher.gameIconImage = engine::ref(&icon);
}

// One media entry: a round button with the entry's icon over it. The icon lets taps through to the
// button below; until a downloaded icon replaces it, it shows a link glyph. A screen reader names
// the button by the site it opens (set with the entry's link).
engine::Prefab mediaEntryTemplate() {
    return {"MediaEntry", [](Object& entry) {
                entry.rect().sizeDelta = {mediaButtonSize, mediaButtonSize};
                Object& face = place(entry, "Button", {0, 0}, {mediaButtonSize, mediaButtonSize});
                image(face, "promo_media_button", panelFallback);
                pressable(face);
                accessibleName(face, {});
                Object& icon = place(entry, "MediaIcon", {0, 3}, {mediaIconSize, mediaIconSize});
                decoration(icon, "promo_media_link", panelFallback).preserveAspect = true;
            }};
}

void buildMediaRow(Object& row, const PromoSettings& settings) {
    auto& media = row.addComponent<SocialMedia>();
    media.socialMediaUrl = settings.mediaListUrl;
    media.mediaUITemplate = mediaEntryTemplate();

    // The view clips the entries to its width and scrolls them by a swipe; its transparent face
    // takes the swipes that start between two buttons. It is as wide as the entries, up to
    // `mediaViewWidth`.
    Object& view = place(row, "MediaView", {0, 0}, {0, rowHeight});
    view.addComponent<engine::RectMask>();
    view.addComponent<engine::Image>().color = engine::Color::clear();
    auto& scroll = view.addComponent<engine::ScrollView>();

    // The entries, from the view's left edge.
    Object& content = view.createChild("MediaRow");
    content.rect().anchorMin = {0, 0.5f};
    content.rect().anchorMax = {0, 0.5f};
    content.rect().pivot = {0, 0.5f};
    content.rect().sizeDelta = {0, mediaButtonSize};
    auto& layout = content.addComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = mediaSpacing;
    layout.fitWidthToChildren = true;
    media.contentParent = content.handle();

    scroll.content = content.handle();
    scroll.viewport = view.handle();
    // On the row, ahead of its fitting (added in `buildPromotion` after this).
    auto& fit = row.addComponent<FitViewportToContent>();
    fit.viewport = view.handle();
    fit.content = content.handle();
    fit.maxWidth = mediaViewWidth;
}

void buildMoreGames(Object& row, const PromoSettings& settings) {
    Object& tile = place(row, "MoreGamesBtn", {0, 0}, moreGamesSize);
    auto& moreGames = tile.addComponent<MoreGames>();
    moreGames.storeHost = settings.storeHost;
    image(tile, "promo_more_games", panelFallback);
    // The four squares alone do not say where they lead.
    // Tucked close under the tile, clear of the bottom bar's buttons below the row.
    label(tile, "Caption", {0, -moreGamesSize.y / 2 - 18}, {moreGamesSize.x + 40, 40}, tr("menu.more_games"),
          28, white, 3)
        .wrap = false;
    pressable(tile).addClickHandler([target = engine::ref(&moreGames)] {
        if (MoreGames* live = target.get())
            live->GameIconClicked(moreGamesAppId);
    });
}

} // namespace

PromoSettings PromoSettingsFromEnvironment() {
    // With the daily game's server named, the feeds come from it unless a deployment names others.
    const std::string& server = DailyBoardClient::instance().serverUrl();
    const auto fromServer = [&](const char* variable, std::string_view path) {
        std::string named = environment(variable);
        return named.empty() && !server.empty() ? server + std::string(path) : named;
    };
    return {fromServer("BINGO_FEATURED_GAME_URL", "/feeds/featured.xml"),
            fromServer("BINGO_MEDIA_LIST_URL", "/feeds/media.xml"), MenuStoreHost()};
}

Object& buildPromotion(Object& parent, const PromoSettings& settings) {
    Object& row = place(parent, "Promotion", {0, 0}, {0, rowHeight});
    auto& layout = row.addComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = rowSpacing;
    layout.fitWidthToChildren = true;

    buildFeaturedGame(row, settings);
    buildMediaRow(row, settings);
    buildMoreGames(row, settings);
    // Last, so that it measures the row once the media view has followed its entries.
    row.addComponent<FitInsideParent>();
    return row;
}

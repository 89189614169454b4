/*
 * Builds the daily rewards: the reward ladder, the panel that lists its steps, the popup for a
 * completed step and the button that opens the panel. `buildDailyRewards` creates the manager
 * first, fills in its pictures and ladder, and then passes it to the panel and popup builders,
 * which store their widgets in it and point their clicks back at it. Rows and reward icons are not
 * created here; the manager gets two templates for them and the content object of the scroll list.
 * Panel and popup both start hidden.
 */
#include "screens/authoring/DailyRewardsAuthoring.h"

#include "platform/engine/Object.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "progression/DailyRewardsManager.h"
#include "progression/ScrollList.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/LandscapePage.h"

#include <fmt/format.h>

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using namespace authoring;

// --- layout ---

constexpr Vec2 bodySize{980, 1660};
constexpr float bodyY = 70;
constexpr Vec2 viewportSize{920, 1330};
constexpr float viewportY = -75;
constexpr Vec2 rowSize{900, 230};
constexpr float rowSpacing = 18;
constexpr float rowListPadding = 14;
// The left column runs from x -410 to 20 in a row that reaches from -450 to 450, which leaves the
// right part for the reward icons.
constexpr float rowTextX = -195;
constexpr float rowTextWidth = 430;
constexpr float iconSize = 120;
constexpr float iconSpacing = 12;
constexpr Vec2 unlockPopupPosition{0, 560};
constexpr Vec2 unlockPopupSize{800, 360};

// --- content ---

std::vector<render::SpriteRef> sprites(const char* prefix, int count) {
    // Loads `prefix` followed by 0 to `count - 1`. What the library returns is added unchecked, so
    // a picture's position always equals its number.
    std::vector<render::SpriteRef> result;
    for (int i = 0; i < count; ++i)
        result.push_back(render::SpriteLibrary::get(fmt::format("{}{}", prefix, i)));
    return result;
}

std::vector<render::SpriteRef> cardFaceSprites() {
    return sprites("reward_face_", 4);
}
std::vector<render::SpriteRef> cardBackSprites() {
    return sprites("reward_back_", 3);
}

// Seven days, each asking for one game more than the day before, the last one the richest.
std::vector<DailyReward> ladder(const std::vector<render::SpriteRef>& backgrounds,
                                const std::vector<render::SpriteRef>& faces,
                                const std::vector<render::SpriteRef>& backs) {
    // A reward's id is also its position in the picture list. `at` throws when a list is shorter
    // than the ids used below, so a missing picture count shows up at start-up rather than as a
    // wrong reward.
    auto background = [&](int id) { return Reward{RewardType::Backgrounds, id, backgrounds.at(id)}; };
    auto face = [&](int id) { return Reward{RewardType::CardFaces, id, faces.at(id)}; };
    auto back = [&](int id) { return Reward{RewardType::CardBacks, id, backs.at(id)}; };
    // Each row starts with the day and the number of games it asks for: day 1 needs 2, day 7 needs
    // 8. Each picture of the three lists is given out exactly once. A step should hold at most
    // three rewards, which is what the row and the popup have room for.
    return {
        {1, 2, {background(0)}, false},
        {2, 3, {face(0)}, false},
        {3, 4, {back(0), background(1)}, false},
        {4, 5, {face(1)}, false},
        {5, 6, {background(2), back(1)}, false},
        {6, 7, {face(2)}, false},
        {7, 8, {background(3), face(3), back(2)}, false},
    };
}

// One step: its day, its requirement and progress on the left, its reward icons on the right.
engine::Prefab rowTemplate() {
    // The texts stay empty and the bar at zero, as one template serves all the days and the values
    // differ from row to row.
    return {"DayReward", [](Object& row) {
                row.rect().sizeDelta = rowSize;
                image(row, "reward_row", white);

                auto& day = label(row, "DayText", {rowTextX, 58}, {rowTextWidth, 76}, {}, 58, ink);
                day.horizontalAlign = render::HorizontalAlign::Left;
                // Shares the line of the day's title: the title starts at x -410, while this text
                // is right-aligned and ends at x 0.
                auto& count = label(row, "GamesCountText", {-100, 58}, {200, 50}, {}, 34, ink);
                count.horizontalAlign = render::HorizontalAlign::Right;
                count.wrap = false;
                auto& required =
                    label(row, "GamesRequiredText", {rowTextX, -4}, {rowTextWidth, 50}, {}, 34, softInk);
                required.horizontalAlign = render::HorizontalAlign::Left;
                required.bold = false;

                Object& bar = place(row, "ProgressBar", {rowTextX, -64}, {rowTextWidth, 40});
                decoration(bar, "reward_bar_track", Color::hex(0xE6DDFB));
                auto& fill = decoration(cover(bar, "FillImage"), "reward_bar_fill", Color::hex(0x2EB872));
                // The fill covers the whole track and is revealed from the side by its fill
                // amount, so progress needs no resizing.
                fill.filled = true;
                fill.fill.method = render::FillMethod::Horizontal;
                fill.setFillAmount(0);

                // Pinned to the row's right edge and as wide as its icons, so they line up right.
                Object& container = row.createChild("RewardsContainer");
                // With anchor and pivot both on the right edge, the container grows to the left
                // from x 426. Three icons take 3 * 120 + 2 * 12 = 384 units and reach x 42, just
                // clear of the text column's end at 20; a fourth would cover the progress bar.
                container.rect().anchorMin = {1, 0.5f};
                container.rect().anchorMax = {1, 0.5f};
                container.rect().pivot = {1, 0.5f};
                container.rect().anchoredPosition = {-24, 0};
                container.rect().sizeDelta = {0, iconSize};
                auto& layout = container.addComponent<engine::HorizontalLayoutGroup>();
                layout.spacing = iconSpacing;
                layout.fitWidthToChildren = true;
            }};
}

// One reward: a tile whose group alpha dims it while its step is locked, and its picture.
engine::Prefab iconTemplate() {
    return {"Reward", [](Object& icon) {
                icon.rect().sizeDelta = {iconSize, iconSize};
                // The group would otherwise catch touches meant for the list behind the icons.
                icon.addComponent<engine::CanvasGroup>().blocksTaps = false;
                decoration(icon, "reward_tile", Color::hex(0xF4EFFF));
                // The reward's picture is set when the list is built.
                auto& picture = place(icon, "RewardImage", {0, 3}, {96, 96}).addComponent<engine::Image>();
                picture.blocksTaps = false;
                // Backgrounds, card faces and card backs share this square, so each is fitted into
                // it without distortion.
                picture.preserveAspect = true;
            }};
}

Object& buildPanel(Object& parent, DailyRewardsManager& manager) {
    Object& panel = dimmedLayer(parent, "dailyRewardsPanel");
    Object& body = place(panel, "Body", {0, bodyY}, bodySize);
    image(body, "reward_panel", panelFallback);
    // The body becomes visible together with the panel, so it can trigger its own pop-in.
    popInOnShow(body, 0.35f);

    label(body, "Title", {-24, 734}, {700, 96}, tr("daily.title"), 68, ink);
    auto& subtitle = label(body, "Subtitle", {0, 650}, {820, 60}, tr("daily.subtitle"), 36, softInk);
    subtitle.bold = false;
    roundButton(
        body, "CloseButton", {392, 738}, 120, "store_close", tr("access.close"),
        [target = engine::ref(&manager)] {
            if (DailyRewardsManager* live = target.get())
                live->CloseDailyRewardsPopup();
        },
        PressMotion::Bounce);

    Object& viewport = place(body, "Viewport", {0, viewportY}, viewportSize);
    viewport.addComponent<engine::RectMask>();
    // The viewport takes the drags that start between the rows.
    viewport.addComponent<engine::Image>().color = Color::clear();
    Object& content = place(viewport, "Content", {0, 0}, {viewportSize.x, 0});
    auto& list = viewport.addComponent<ScrollList>();
    list.content = content.handle();
    // Seven rows with their gaps and padding need 7 * 230 + 6 * 18 + 2 * 14 = 1746 units against a
    // viewport of 1330, so the list has to scroll.
    list.columns = 1;
    list.cellSize = rowSize;
    list.spacing = {0, rowSpacing};
    list.paddingTop = rowListPadding;
    list.paddingBottom = rowListPadding;

    // The manager gets the scrolled content, not the viewport, as the parent for its rows.
    manager.scrollViewContent = content.handle();
    // Landscape: the title over a wide list of two columns.
    arrangeInLandscape(panel, body, landscapePagePosition, {2200, 860},
                       {{.top = 800, .bottom = 690, .from = {392, 738}, .to = {1040, 370}, .left = 300},
                        {.top = 800, .bottom = 620, .from = {0, 700}, .to = {0, 335}}});
    // The height drops to 580 to leave room for the title and subtitle, which share one group of
    // the table above.
    auto& arrangement = arrangeInLandscape(panel, viewport, {0, -100}, {1880, 580});
    arrangement.onArranged = [target = engine::ref(&list)](bool landscape) {
        if (ScrollList* live = target.get()) {
            // Two rows and the gap take 2 * 900 + 40 = 1840 of the 1880 units. Portrait sets the
            // gap back to zero along with the single column.
            live->columns = landscape ? 2 : 1;
            live->spacing.x = landscape ? 40 : 0;
        }
    };
    panel.setActive(false);
    return panel;
}

// The popup that names a completed step's rewards; a tap anywhere on it closes it.
void buildUnlockPopup(Object& parent, DailyRewardsManager& manager) {
    // A sibling of the panel rather than its child, so it can appear while the panel is hidden. It
    // is created later and is therefore drawn over the panel.
    Object& popup = place(parent, "unlockPopup", unlockPopupPosition, unlockPopupSize);
    image(popup, "panel_popup", panelFallback);
    button(popup, call(manager, &DailyRewardsManager::HideUnlockPopup));
    popInOnShow(popup, 0.35f);
    auto& title = label(popup, "Title", {0, 120}, {700, 80}, {}, 56, ink);
    title.wrap = false;
    auto& text = message(popup, "Message", {0, 25}, {720, 110}, {}, 38);
    // The icons line up side by side under the message, centred however many there are.
    Object& icons = place(popup, "Icons", {0, -100}, {0, 110});
    auto& row = icons.addComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 14;
    row.fitWidthToChildren = true;
    // Three tiles match the richest step of the ladder. With their gaps they take 3 * 110 + 2 * 14
    // = 358 units. Tile and picture both let taps through, so pressing an icon closes the popup as
    // well.
    for (int i = 0; i < 3; ++i) {
        Object& tile = place(icons, fmt::format("Icon_{}", i), {0, 0}, {110, 110});
        decoration(tile, "reward_tile", Color::hex(0xF4EFFF));
        auto& picture = place(tile, "RewardImage", {0, 2}, {88, 88}).addComponent<engine::Image>();
        picture.blocksTaps = false;
        picture.preserveAspect = true;
        manager.unlockPopupIcons.push_back(tile.handle());
    }
    manager.unlockPopup = popup.handle();
    manager.unlockPopupTitle = engine::ref(&title);
    manager.unlockPopupText = engine::ref(&text);
    popup.setActive(false);
}

} // namespace

// Also used by the store for the end of its background list, so the order here decides both the
// ladder's ids and the store's indexes.
std::vector<render::SpriteRef> rewardBackgroundSprites() {
    return sprites("reward_bg_", 4);
}

DailyRewardsManager& buildDailyRewards(Object& parent) {
    Object& managerObject = parent.createChild("DailyRewardsManager");
    // The manager has an object of its own, so hiding the panel doesn't deactivate it.
    auto& manager = managerObject.addComponent<DailyRewardsManager>();
    manager.BackgroundImages = rewardBackgroundSprites();
    manager.CardFaceImages = cardFaceSprites();
    manager.CardBackImages = cardBackSprites();
    // Has to follow the three assignments above, because the ladder takes its pictures out of
    // those lists.
    manager.DailyRewards = ladder(manager.BackgroundImages, manager.CardFaceImages, manager.CardBackImages);
    manager.dayRewardTemplate = rowTemplate();
    manager.rewardTemplate = iconTemplate();
    manager.dailyRewardsPanel = buildPanel(parent, manager).handle();
    buildUnlockPopup(parent, manager);
    return manager;
}

Object& buildDailyRewardsButton(Object& parent, std::string name, Vec2 position, float size) {
    return roundButton(
        parent, std::move(name), position, size, "icon_gift", tr("access.daily_rewards"),
        [] {
            // The manager is looked up at each press, so the button can be built before it; while
            // there is none, a press does nothing.
            if (DailyRewardsManager* manager = DailyRewardsManager::instance.get())
                manager->OpenDailyRewardsPopup();
        },
        PressMotion::Bounce);
}

/*
 * Builds the background store: a scrolling grid of pictures, each with a lock overlay, a name and
 * a selection mark, plus an unlock-all button. One index ties everything together:
 * `playAreaBackgrounds` fixes the order, and `buildEntry` uses the position in that list for the
 * name, the unlock callback and the page's two parallel vectors. The store's own pictures come
 * first and the daily rewards' pictures follow. Selecting, unlocking and revealing are left to
 * `BonusStorePage`, which gets references to the widgets here. The page is hidden once it is
 * built.
 */
#include "screens/authoring/BonusStoreAuthoring.h"

#include "platform/engine/Object.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "progression/BonusStorePage.h"
#include "progression/ScrollList.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/DailyRewardsAuthoring.h"
#include "screens/authoring/LandscapePage.h"

#include <array>
#include <fmt/format.h>

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using namespace authoring;

const Color lockShade{0.07f, 0.03f, 0.18f, 0.58f};
// The unlock button is a finger's height; its icon keeps the size of a low button's, leaving the
// caption its room.
constexpr CaptionLook unlockCaption{.iconScale = 0.43f};

// --- layout ---

constexpr Vec2 bodySize{1000, 1700};
constexpr float bodyY = 50;
constexpr Vec2 listSize{940, 1270};
constexpr float listY = 15;
// Three entries and two gaps take 3 * 280 + 2 * 22 = 884 of the list's 940 units. The four of the
// landscape list take 1186 of 1290.
constexpr int columns = 3;
constexpr Vec2 entrySize{280, 560};
constexpr Vec2 entrySpacing{22, 22};
// The picture sits flush with the top of its entry: it is shifted up by (560 - 498) / 2 = 31,
// which leaves 62 units below it for the name.
constexpr Vec2 thumbnailSize{280, 498};
constexpr float thumbnailY = (entrySize.y - thumbnailSize.y) / 2;

// --- content ---

constexpr int storeBackgrounds = 10;
// The position in this array is the background's index, so the order has to match the numbered
// `store_bg_` sprites.
constexpr std::array<const char*, storeBackgrounds> storeNames{
    "store.bg_twilight", "store.bg_mint",  "store.bg_sunset", "store.bg_starry_night", "store.bg_candy",
    "store.bg_forest",   "store.bg_honey", "store.bg_galaxy", "store.bg_lagoon",       "store.bg_aurora"};
constexpr std::array<const char*, 4> rewardNames{"store.bg_lucky_gold", "store.bg_rainbow",
                                                 "store.bg_bingo_balls", "store.bg_royal"};

// Indexes past the store's own names count into the reward names: 10 gives the first of them and
// 13 the last. A reward beyond those gets a numbered name, so index 14 reads as number 5, and
// adding a reward picture works before it has a name.
i18n::Message nameOf(std::size_t index) {
    if (index < storeNames.size())
        return tr(storeNames[index]);
    const std::size_t reward = index - storeNames.size();
    return reward < rewardNames.size() ? tr(rewardNames[reward])
                                       : tr("store.bg_reward").arg("number", reward + 1);
}

// A click handler that calls `method` with `index` on the page while it lives.
std::function<void()> callWithIndex(BonusStorePage& page, void (BonusStorePage::*method)(int), int index) {
    // The counterpart of `call` for methods that need to know which entry was pressed; the index
    // is copied into the handler.
    return [target = engine::ref(&page), method, index] {
        if (BonusStorePage* live = target.get())
            (live->*method)(index);
    };
}

// One background: its picture as the button, the lock overlay (which takes the taps while it is
// shown) with the watch-advert button inside, a rim that rounds the picture, its name and the
// selection mark on top.
void buildEntry(Object& list, BonusStorePage& page, int index, const render::SpriteRef& sprite) {
    // Names switch to the rewards after `storeNames`, so `firstRewardBackground` has to equal
    // `storeBackgrounds` for badge, hiding and name to agree.
    const bool reward = index >= BonusStorePage::firstRewardBackground;
    Object& entry = place(list, fmt::format("Background_{}", index), {0, 0}, entrySize);

    Object& picture = place(entry, "Button", {0, thumbnailY}, thumbnailSize);
    auto& pictureImage = picture.addComponent<engine::Image>();
    pictureImage.sprite = sprite;
    // White leaves the picture's own colours unchanged; without a sprite the entry is a plain
    // purple tile that can still be pressed.
    pictureImage.color = sprite ? white : Color::hex(0x6C4AD0);
    auto& select = picture.addComponent<engine::Button>();
    accessibleName(picture, nameOf(static_cast<std::size_t>(index)));

    // Created after the picture and with the same bounds, so that it lies over the whole of it.
    Object& lock = place(entry, "LockObj", {0, thumbnailY}, thumbnailSize);
    lock.addComponent<engine::Image>().color = lockShade;
    decoration(place(lock, "LockIcon", {0, 70}, {110, 128}), "store_lock", gold);
    captionButton(lock, "WatchVideoButton", {0, -120}, {268, 134}, "btn_green", Color::hex(0x2EB872),
                  tr("store.unlock"), 34,
                  callWithIndex(page, &BonusStorePage::WatchAdToUnlockBackground, index),
                  PressMotion::TintOnly, "icon_video", unlockCaption);

    // The fallback is clear because any solid colour would hide the picture and the lock while the
    // frame's sprite is missing.
    decoration(place(entry, "Frame", {0, thumbnailY}, thumbnailSize), "store_frame", Color::clear());
    if (reward)
        decoration(place(entry, "RewardBadge", {-104, thumbnailY + thumbnailSize.y / 2 - 46}, {84, 84}),
                   "store_reward_badge", gold);
    // The name's box is 52 high and rests on the entry's bottom edge, from y -280 to -228, 10
    // units below the picture.
    label(entry, "Name", {0, -(entrySize.y - 52) / 2}, {entrySize.x, 52},
          nameOf(static_cast<std::size_t>(index)), 36, ink);
    // The mark reaches 10 units past the picture on each side, so the marks of two neighbours
    // still fit in the 22-unit gap.
    Object& mark = place(entry, "SelectedImg", {0, thumbnailY}, {thumbnailSize.x + 20, thumbnailSize.y + 20});
    decoration(mark, "store_selected", gold);
    mark.setActive(false);

    // Reward backgrounds wait to be revealed by the page.
    entry.setActive(!reward);
    // Both vectors grow once per entry, so calls have to come in index order for a position in
    // them to be the background's index.
    page.backgroundButtons.push_back(engine::ref(&select));
    page.totalBackgroundsList.push_back(entry.handle());
}

} // namespace

std::vector<render::SpriteRef> playAreaBackgrounds() {
    std::vector<render::SpriteRef> backgrounds;
    for (int i = 0; i < storeBackgrounds; ++i)
        backgrounds.push_back(render::SpriteLibrary::get(fmt::format("store_bg_{}", i)));
    // Rewards go after the store's own, so reward background 2 of the daily ladder is index 12
    // here.
    for (const auto& reward : rewardBackgroundSprites())
        backgrounds.push_back(reward);
    return backgrounds;
}

BonusStorePage& buildBonusStorePage(Object& parent) {
    Object& root = dimmedLayer(parent, "BonusStorePage");
    auto& page = root.addComponent<BonusStorePage>();

    Object& body = place(root, "Body", {0, bodyY}, bodySize);
    image(body, "store_panel", panelFallback);
    label(body, "Title", {-20, 772}, {660, 96}, tr("store.title"), 70, ink);
    auto& subtitle = label(body, "Subtitle", {0, 702}, {820, 50}, tr("store.subtitle"), 34, softInk);
    subtitle.bold = false;
    roundButton(body, "CloseButton", {404, 768}, 120, "store_close", tr("access.close"),
                call(page, &BonusStorePage::CloseButtonClick), PressMotion::TintOnly);

    decoration(place(body, "Well", {0, listY}, listSize), "store_well", Color::hex(0xECE4FB));
    // Ten units shorter than the well, so a 5-unit rim of it shows above and below the entries
    // scrolling past.
    Object& viewport = place(body, "Viewport", {0, listY}, {listSize.x, listSize.y - 10});
    // Clips the entries that are scrolled beyond the list's edges.
    viewport.addComponent<engine::RectMask>();
    // The viewport takes the drags that start between the entries.
    viewport.addComponent<engine::Image>().color = Color::clear();
    Object& list = place(viewport, "Content", {0, 0}, {listSize.x, 0});
    auto& scroll = viewport.addComponent<ScrollList>();
    scroll.content = list.handle();
    scroll.columns = columns;
    scroll.cellSize = entrySize;
    scroll.spacing = entrySpacing;
    scroll.paddingTop = entrySpacing.y;
    scroll.paddingBottom = entrySpacing.y;

    const auto backgrounds = playAreaBackgrounds();
    for (std::size_t i = 0; i < backgrounds.size(); ++i)
        buildEntry(list, page, static_cast<int>(i), backgrounds[i]);

    Object& unlockAll = captionButton(body, "UnlockAllButton", {0, -722}, {620, 130}, "btn_yellow",
                                      Color::hex(0xF7B731), tr("store.unlock_all"), 52,
                                      call(page, &BonusStorePage::UnlockEverything), PressMotion::TintOnly);
    page.unlockForFreeButton = engine::ref(unlockAll.getComponent<engine::Button>());

    // Landscape: the title and UNLOCK ALL on the left of a wide list of four columns.
    arrangeInLandscape(root, body, landscapePagePosition, {2200, 860},
                       {{.top = 820, .bottom = 720, .from = {404, 768}, .to = {1040, 370}, .left = 300},
                        {.top = 820, .bottom = 740, .from = {-20, 772}, .to = {-700, 330}},
                        {.top = 739, .bottom = 660, .from = {0, 702}, .to = {-700, 230}},
                        {.top = -700, .bottom = -760, .from = {0, -722}, .to = {-700, -250}}});
    // The name has to stay the one given to the well above, as the result of the search is
    // dereferenced directly. The well keeps its 5-unit rim around the viewport in landscape, now
    // on all four sides.
    arrangeInLandscape(root, *body.findChild("Well"), {300, 20}, {1300, 810});
    auto& arrangement = arrangeInLandscape(root, viewport, {300, 20}, {1290, 800});
    // Runs after the viewport is rearranged and sets the column count for either orientation, so
    // turning back to portrait restores three.
    arrangement.onArranged = [target = engine::ref(&scroll)](bool landscape) {
        if (ScrollList* live = target.get())
            live->columns = landscape ? 4 : columns;
    };

    root.setActive(false);
    return page;
}

Object& buildBonusStoreButton(Object& parent, std::string name, Vec2 position, float size,
                              std::function<void()> onClick) {
    // Unlike the buttons on the page it opens, this one bounces when pressed.
    return roundButton(parent, std::move(name), position, size, "store_icon", tr("access.store"),
                       std::move(onClick), PressMotion::Bounce);
}

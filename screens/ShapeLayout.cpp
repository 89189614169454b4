/*
 * Moves and scales a screen's objects to suit its shape, working from a record of how they were
 * authored. The start records every listed object, and each layout first restores that record, so
 * layouts never build on one another. Landscape then sizes the cards and columns and places the
 * entries; portrait shapes place the tablet entries if needed and let the cards grow. The header
 * banners come last because they are measured from the cards' final place. A key made of the
 * canvas size and the board's visibility keeps the per-frame check cheap.
 */
#include "screens/ShapeLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "screens/DualCardSwitcher.h"
#include "screens/ShowEffect.h"
#include "screens/UIButtonClickAnimation.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using engine::Object;
using engine::Vec2;

namespace {

// Between the cards and the canvas's top and bottom edges, and between the cards and a column.
constexpr float edgeMargin = 30;
constexpr float columnGap = 20;
// A card never grows past this scale, however large the room.
constexpr float largestCardScale = 1.25f;

// Every scale change goes through here so that the show and press animations learn the new resting
// scale; with the old one they could bring the object back to its former size.
void setScale(Object& object, float scale) {
    const engine::Vec3 scaled{scale, scale, 1};
    object.setLocalScale(scaled);
    if (auto* effect = object.getComponent<ShowEffect>())
        effect->setRestScale(scaled);
    if (auto* press = object.getComponent<UIButtonClickAnimation>())
        press->setRestScale(scaled);
}

} // namespace

void ShapeLayout::remember(Object* object) {
    if (!object)
        return;
    // Only the first record counts. An object can be in several lists, and by a later call it may
    // already have been moved, which must not be taken for its authored place.
    for (const Authored& known : authored_)
        if (known.object.get() == object)
            return;
    const auto* picture = object->getComponent<engine::Image>();
    authored_.push_back({object->handle(), object->rect(), object->localScale(),
                         !picture || picture->enabled(), object->activeSelf()});
}

void ShapeLayout::addLandscapePlacement(Object& object, Placement placement) {
    landscape.push_back({object.handle(), placement});
    // Before the start, adding the entry is enough, as start records it. Afterwards the object is
    // recorded here and the key is cleared, so that layOut does not return early on an unchanged
    // canvas.
    if (laidOutOnce_) {
        remember(&object);
        laidOutFor_ = {0, 0};
        layOut();
    }
}

void ShapeLayout::start() {
    laidOutOnce_ = true;
    for (const auto* entries : {&landscape, &tabletPortrait})
        for (const Entry& entry : *entries)
            remember(entry.object.get());
    // The cards and their parts are recorded although no list need name them, because the layouts
    // scale, move or hide them directly.
    for (const auto* handle : {&singleCard, &dualBoard, &dualViewport, &dualTabs, &growsWithCard})
        remember(handle->get());
    layOut();
}

void ShapeLayout::update() {
    layOut();
}

void ShapeLayout::layOut() {
    const Vec2 canvas = engine().canvasSize();
    const Object* board = dualBoard.get();
    const bool dual = board && board->activeSelf();
    // Laid out again when the canvas changes, and when the two-card board is shown or hidden.
    const Vec2 key{canvas.x, dual ? -canvas.y : canvas.y};
    // The sign of the height carries the board's visibility: a 1920 x 1080 canvas gives {1920,
    // 1080} with the board hidden and {1920, -1080} with it shown.
    if (key == laidOutFor_)
        return;
    laidOutFor_ = key;
    shape_ = ScreenShapeFor(engine().screenSize());
    // Placements write only some fields, so without this a turn from landscape to portrait would
    // leave columns, hidden pictures and scales behind.
    restoreAuthored();
    if (shape_ == ScreenShape::Landscape) {
        layOutLandscape();
    } else {
        if (shape_ == ScreenShape::TabletPortrait)
            for (const Entry& entry : tabletPortrait)
                if (Object* object = entry.object.get())
                    place(*object, entry.landscape, 0, 0, 1);
        growCardIntoTheHeight();
    }
    placeOverCardHeader();
    if (onLaidOut)
        onLaidOut(shape_);
}

void ShapeLayout::placeOverCardHeader() {
    const Object* board = dualBoard.get();
    const Object* header = (board && board->activeSelf() ? dualCardHeader : singleCardHeader).get();
    // A header without height would make the division below meaningless; the same check guards
    // each banner.
    if (!header || header->rect().sizeDelta.y <= 0)
        return;
    const engine::Rect band = header->worldRect();
    // Canvas units a card unit; the cards are centred across the canvas, one or both.
    const float cardUnit = band.height / header->rect().sizeDelta.y;
    for (const auto& handle : overCardHeader) {
        Object* object = handle.get();
        if (!object || object->rect().sizeDelta.y <= 0)
            continue;
        object->setWorldPosition({0, band.center().y, 0});
        // For example, a header 150 units tall that measures 180 on the canvas gives a card unit
        // of 1.2. A band of 150 units is then 180 tall, and a banner authored 300 tall gets scale
        // 0.6.
        setScale(*object, headerBandHeight * cardUnit / object->rect().sizeDelta.y);
    }
}

void ShapeLayout::restoreAuthored() {
    for (const Authored& known : authored_) {
        Object* object = known.object.get();
        if (!object)
            continue;
        object->rect() = known.rect;
        // Only x of the recorded scale is used, for both directions, so authored scales are taken
        // to be uniform.
        setScale(*object, known.scale.x);
        if (auto* picture = object->getComponent<engine::Image>())
            picture->setEnabled(known.pictureShown);
        // Visibility is put back only for objects that a landscape placement hides. Others, such
        // as the two-card board, are shown and hidden during play, and restoring them would undo
        // that.
        if (object->activeSelf() != known.active && isHiddenInLandscape(*object))
            object->setActive(known.active);
    }
    // The landscape layout hides the tabs and sets the cards side by side without a placement
    // entry, so both are undone by hand.
    if (Object* tabs = dualTabs.get())
        tabs->setActive(true);
    if (auto* cards = switcher.get())
        cards->setSideBySide(false);
    cardScale_ = 1;
    sideScale_ = 1;
}

void ShapeLayout::growCardIntoTheHeight() {
    const Object* top = cardTop.get();
    const Object* bottom = cardBottom.get();
    if (!top || !bottom)
        return;
    // A rectangle's y is its lower edge and y grows upwards: the room runs from the lower edge of
    // `cardTop` down to the upper edge of `cardBottom`, less the margin at both ends.
    const float roomTop = top->worldRect().y - cardMargin;
    const float roomBottom = bottom->worldRect().y + bottom->worldRect().height + cardMargin;
    const float width = engine().canvasSize().x - 2 * cardMargin;
    // Each card group: its object, and the top, bottom and width of what it shows, in its own units.
    struct Group {
        Object* object;
        float top;
        float bottom;
        float width;
    };
    // Half the height of a card in the two-card board: 1060 x 0.9 / 2 = 477 with the default
    // sizes.
    const float viewHalf = singleCardSize.y * dualCardScale / 2;
    const Object* tabs = dualTabs.get();
    const float tabsTop = tabs ? tabs->rect().anchoredPosition.y + tabs->rect().sizeDelta.y / 2 : viewHalf;
    const Object* viewport = dualViewport.get();
    const float viewY = viewport ? viewport->rect().anchoredPosition.y : 0;
    for (const Group& group :
         {Group{singleCard.get(), singleCardSize.y / 2, -singleCardSize.y / 2, singleCardSize.x},
          Group{dualBoard.get(), tabsTop, viewY - viewHalf, singleCardSize.x * dualCardScale}}) {
        if (!group.object)
            continue;
        // The tighter of height and width decides. With 1300 units of room on a 1080-wide canvas,
        // the default single card could grow by 1300 / 1060 = 1.23 in height but only 1040 / 940 =
        // 1.11 in width, so it gets 1.11. A negative room is clamped to 0 and then skipped below.
        const float scale =
            std::clamp(std::min((roomTop - roomBottom) / (group.top - group.bottom), width / group.width),
                       0.0f, largestCardScale);
        // Only a tall phone has room to grow into; elsewhere the authored size stays.
        if (scale <= 1)
            continue;
        setScale(*group.object, scale);
        // The single card is shown only once it is dealt: the group in play is the two cards'
        // board when that is shown, the single card otherwise.
        const Object* board = dualBoard.get();
        const bool dualShown = board && board->activeSelf();
        if ((group.object == board) == dualShown) {
            cardScale_ = scale;
            if (Object* grower = growsWithCard.get())
                setScale(*grower, scale);
        }
        const float middle = (roomTop + roomBottom) / 2;
        // A group need not be symmetric about its origin, so its scaled centre is subtracted. With
        // a top of 523, a bottom of -477 and scale 1.2, the origin lies 23 x 1.2 = 27.6 below the
        // middle of the room.
        group.object->rect().anchoredPosition.y = middle - (group.top + group.bottom) / 2 * scale;
    }
}

void ShapeLayout::layOutLandscape() {
    const Vec2 canvas = engine().canvasSize();
    const float pixelsPerUnit = engine().canvasScale();
    Object* single = singleCard.get();
    Object* board = dualBoard.get();
    const bool dual = board && board->activeSelf();
    const bool cards = single || board;

    // Without cards, each column is centred in its half of the canvas. A 1600-wide canvas has
    // halves of 800, so contents authored for 1000 are scaled to 0.8.
    float leftX = -canvas.x / 4;
    float rightX = canvas.x / 4;
    float columnScale = std::min(1.0f, canvas.x / 2 / halfWidth);
    if (cards) {
        // The cards' span and the size of a cell at scale 1, in the units the group is scaled in.
        const Vec2 span =
            dual ? Vec2{dualCardPitch + singleCardSize.x * dualCardScale, singleCardSize.y * dualCardScale}
                 : singleCardSize;
        const float cell = dual ? cellSize * dualCardScale : cellSize;
        const float heightFit = (canvas.y - 2 * edgeMargin) / span.y;
        // The largest card scale that leaves both side columns and their gaps free. On a 1920 x
        // 1080 canvas with default sizes the middle is 1920 - 2 x 420 = 1080; a single card could
        // take 1080 / 940 = 1.15 across, but the height allows only 1020 / 1060 = 0.96.
        auto fitFor = [&](float sideScale) {
            const float middle = canvas.x - 2 * (sideWidth * sideScale + columnGap);
            return std::min({heightFit, middle / span.x, largestCardScale});
        };
        columnScale = 1;
        float scale = fitFor(1);
        // A hair over the least, so that rounding never leaves a cell a fraction of a pixel short.
        const float neededScale =
            minimumCellPixels * engine().pixelDensity() * 1.01f / (cell * pixelsPerUnit);
        // The columns shrink only when the width is what holds the cells back; if the height is
        // too small as well, narrower columns could not reach the needed scale. Two cards spanning
        // 1926 on a 2400-wide canvas fit at 0.81 beside full columns. If 0.9 is needed, each
        // column may take about 313 units, a scale of 0.78. At the smallest side scale the cards
        // may still stay below the need.
        if (scale < neededScale && heightFit >= neededScale) {
            const float sideRoom = (canvas.x - neededScale * span.x) / 2 - columnGap;
            columnScale = std::clamp(sideRoom / sideWidth, smallestSideScale, 1.0f);
            scale = fitFor(columnScale);
        }
        cardScale_ = scale;
        // The columns sit flush with the canvas edges, so a narrower column moves its centre
        // outwards: on a 1920-wide canvas it is at -760 at full width and at -820 at scale 0.7.
        leftX = -canvas.x / 2 + sideWidth * columnScale / 2;
        rightX = canvas.x / 2 - sideWidth * columnScale / 2;

        if (single) {
            single->rect().anchoredPosition = {0, 0};
            setScale(*single, scale);
        }
        if (board) {
            board->rect().anchoredPosition = {0, 0};
            setScale(*board, scale);
            if (Object* viewport = dualViewport.get()) {
                viewport->rect().anchoredPosition = {0, 0};
                // Wide enough for both cards at their pitch, in the board's own units, as the
                // board is already scaled as a whole.
                viewport->rect().sizeDelta.x = 2 * dualCardPitch;
            }
            if (Object* tabs = dualTabs.get())
                tabs->setActive(false);
            if (auto* cardsView = switcher.get())
                cardsView->setSideBySide(true);
        }
    }
    sideScale_ = columnScale;
    // Placed only now, when the column centres and scale are final.
    for (const Entry& entry : landscape)
        if (Object* object = entry.object.get())
            place(*object, entry.landscape, leftX, rightX, columnScale);
}

// The options are tried in order, and hidden, spread and acrossWidth each end the placement:
// position, scale and column have no effect beside them. Fields left unwritten keep the authored
// values that were just restored.
void ShapeLayout::place(Object& object, const Placement& placement, float leftX, float rightX,
                        float sideScale) {
    engine::RectTransform& rect = object.rect();
    if (placement.hidden) {
        object.setActive(false);
        return;
    }
    if (placement.spread) {
        // Anchors at the parent's opposite corners with no size difference make the object exactly
        // as large as its parent.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        rect.anchoredPosition = {0, 0};
        if (auto* picture = object.getComponent<engine::Image>())
            picture->setEnabled(false);
        return;
    }
    if (placement.pictureHidden)
        if (auto* picture = object.getComponent<engine::Image>())
            picture->setEnabled(false);
    if (placement.acrossWidth) {
        rect.anchorMin.x = 0;
        rect.anchorMax.x = 1;
        // With anchors at both sides, the width is given relative to the parent's: an inset of 30
        // gives -60.
        rect.sizeDelta.x = -2 * *placement.acrossWidth;
        rect.anchoredPosition.x = 0;
        return;
    }
    if (placement.size)
        rect.sizeDelta = *placement.size;
    // Stays in its parent's coordinates, so the column scale is not applied. Without an anchor the
    // authored anchors remain.
    if (placement.column == Column::Parent) {
        if (placement.anchor) {
            rect.anchorMin = *placement.anchor;
            rect.anchorMax = *placement.anchor;
        }
        rect.anchoredPosition = placement.position;
        setScale(object, placement.scale);
        return;
    }
    float x = 0;
    float scale = sideScale;
    switch (placement.column) {
    case Column::Left:
    case Column::LeftHalf:
        x = leftX;
        break;
    case Column::Right:
    case Column::RightHalf:
        x = rightX;
        break;
    // Centre lies at x 0 and keeps its full size even when the side columns are shrunk.
    default:
        scale = 1;
        break;
    }
    rect.anchorMin = {0.5f, 0.5f};
    rect.anchorMax = {0.5f, 0.5f};
    // A narrower column keeps its height: only across does it shrink.
    rect.anchoredPosition = {x + placement.position.x * scale, placement.position.y};
    setScale(object, placement.scale * scale);
}

bool ShapeLayout::isHiddenInLandscape(const Object& object) const {
    // The first entry for the object decides, should it be listed more than once.
    for (const Entry& entry : landscape)
        if (entry.object.get() == &object)
            return entry.landscape.hidden;
    return false;
}

nlohmann::json ShapeLayout::inspect() const {
    nlohmann::json state = Component::inspect();
    state["shape"] = ScreenShapeName(shape_);
    state["cardScale"] = cardScale_;
    state["sideScale"] = sideScale_;
    return state;
}

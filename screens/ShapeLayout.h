#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "screens/ScreenShape.h"

#include <functional>
#include <optional>
#include <vector>

class DualCardSwitcher;
namespace engine {
class Image;
}

// Lays a screen out for the shape of the screen it is on, and again whenever the canvas changes
// size (a resized window, a turned phone). In the portrait shapes every object keeps the place it
// was authored with; in landscape the objects listed in `landscape` move to their column.
//
// Landscape has three columns: the left and right ones are `sideWidth` wide (their contents are
// authored for that width and a 1080-unit height, positions from the column's centre) and the
// cards lie in the middle, as large as the height and the middle's width allow. Where the middle
// is too narrow for cells of `minimumCellPixels`, the side columns shrink (and their contents with
// them) down to `smallestSideScale`. A two-card game shows both cards side by side there, tabs
// hidden. The card grows into a tall phone's extra height in the same way, between `cardTop`
// and `cardBottom`'s objects.
//
// A screen without cards (the menu) has two columns instead: each half of the width holds the
// contents authored for a `halfWidth`-wide half, scaled down when the half is narrower.
class ShapeLayout : public engine::Component {
public:
    enum class Column { Parent, Left, Right, Centre, LeftHalf, RightHalf };
    struct Placement {
        Column column = Column::Parent;
        // From the column's centre (from the canvas's centre for Centre; for Parent, the anchored
        // position within the parent as authored).
        engine::Vec2 position{0, 0};
        std::optional<engine::Vec2> size = std::nullopt;
        float scale = 1; // times the column's scale
        // Covers the parent (its own picture hidden): a bar whose contents spread over the screen.
        bool spread = false;
        // Not shown in this shape (what it offers is reached another way).
        bool hidden = false;
        // Across the parent's whole width less this inset on each side (its height as it was).
        std::optional<float> acrossWidth = std::nullopt;
        // For Parent: pinned to this point of the parent (fractions) instead of its centre.
        std::optional<engine::Vec2> anchor = std::nullopt;
        // Its own picture not drawn in this shape.
        bool pictureHidden = false;
    };
    struct Entry {
        engine::WeakRef<engine::Object> object;
        Placement landscape;
    };

    std::vector<Entry> landscape;
    // On a portrait tablet, where the canvas is wider than a phone's: what spreads across it.
    std::vector<Entry> tabletPortrait;
    float sideWidth = 400;
    float smallestSideScale = 0.7f;
    float halfWidth = 1000;
    float minimumCellPixels = 48; // points of the screen (see Engine::pixelDensity)

    // The cards (none on a screen without them).
    engine::WeakRef<engine::Object> singleCard; // scaled as a whole: a card's size at scale 1
    engine::Vec2 singleCardSize{940, 1060};
    float cellSize = 160;
    engine::WeakRef<engine::Object> dualBoard, dualViewport, dualTabs;
    engine::WeakRef<DualCardSwitcher> switcher;
    float dualCardScale = 0.9f;
    float dualCardPitch = 1080; // between the two cards' centres, in the board
    // A tall phone's card grows to fill the room between the bottom of `cardTop` and the top of
    // `cardBottom`, never wider than the canvas less `cardMargin`.
    engine::WeakRef<engine::Object> cardTop, cardBottom;
    float cardMargin = 20;
    // Grows with a tall phone's card (the called balls: the newest keeps as large as a card number).
    engine::WeakRef<engine::Object> growsWithCard;
    // Banners and celebrations that stand over the B-I-N-G-O header of the cards in view, wherever
    // the cards are laid out: `headerBandHeight` of the card's units tall, so that they cover the
    // letters and never a number. The header of the single card and of a two-card game's first.
    std::vector<engine::WeakRef<engine::Object>> overCardHeader;
    engine::WeakRef<engine::Object> singleCardHeader, dualCardHeader;
    float headerBandHeight = 150;
    // Told the shape each time the screen is laid out (what is not an object's place follows it).
    std::function<void(ScreenShape)> onLaidOut;

    ScreenShape shape() const { return shape_; }
    // Lays out `object` by `placement` in landscape from now on; elsewhere it keeps its place now.
    void addLandscapePlacement(engine::Object& object, Placement placement);
    nlohmann::json inspect() const override;

protected:
    void start() override;
    void update() override;
    bool needsFrames() const override { return false; }

private:
    struct Authored {
        engine::WeakRef<engine::Object> object;
        engine::RectTransform rect;
        engine::Vec3 scale;
        bool pictureShown = true;
        bool active = true;
    };
    void remember(engine::Object* object);
    void layOut();
    void restoreAuthored();
    void layOutLandscape();
    void growCardIntoTheHeight();
    void placeOverCardHeader();
    void place(engine::Object& object, const Placement& placement, float leftX, float rightX,
               float sideScale);
    bool isHiddenInLandscape(const engine::Object& object) const;

    std::vector<Authored> authored_;
    engine::Vec2 laidOutFor_{0, 0};
    ScreenShape shape_ = ScreenShape::PortraitPhone;
    float cardScale_ = 1;
    float sideScale_ = 1;
    bool laidOutOnce_ = false;
};

/*
 * Moves the parts of the authored panels between their portrait and landscape places. The first
 * enable records each part's authored rect in `placements_` beside its computed landscape values,
 * going from panels to blocks to nested texts and buttons. `arrange` then replays that list on
 * each enable and whenever the screen size differs from the last one arranged for. Collecting has
 * to come before the first arranging, because the authored rects are read from the live objects.
 */
#include "screens/LandscapeArrangement.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/FitToScreen.h"
#include "screens/ScreenShape.h"
#include "screens/UIButtonClickAnimation.h"

#include <algorithm>

namespace {

// How much a text, drawn at `scale`, grows to read at the smallest size.
float textGrowth(const engine::Object& object, float scale) {
    const auto* text = object.getComponent<engine::Text>();
    if (!text || text->fontSize <= 0)
        return 1;
    // Font size 40 drawn at 0.5 reads as 20, so it grows by 34 / 20 = 1.7; a text already large
    // enough gives 1 and is never shrunk.
    return std::max(1.0f, LandscapeArrangement::smallestText / (text->fontSize * scale));
}

// The size a button, drawn at `scale` (its own scale included), takes to be a finger's size: its
// sides that are too short grow, the others stay, and its picture stretches with it while its
// caption and icon keep their size. Zero when it needs no growing.
engine::Vec2 fingerSize(const engine::Object& object, float scale) {
    if (!object.getComponent<engine::Button>() || scale <= 0)
        return {0, 0};
    const engine::Vec2 size = object.rect().sizeDelta;
    // Dividing by the scale gives the minimum in the object's own units: at 0.5 it is 268, so a
    // 300 by 100 button becomes 300 by 268.
    const float least = LandscapeArrangement::smallestTarget / scale;
    if (size.x >= least && size.y >= least)
        return {0, 0};
    return {std::max(size.x, least), std::max(size.y, least)};
}

// How far a text's centre moves as it grows by `growth`, so that its aligned edge stays put.
float alignedShift(const engine::Object& object, float growth) {
    const auto* text = object.getComponent<engine::Text>();
    if (!text || text->horizontalAlign == render::HorizontalAlign::Center)
        return 0;
    // Width 200 at scale 1 grown by 1.5 widens 50 to each side, so moving a left-aligned text 50
    // to the right keeps its left edge.
    const float half = object.rect().sizeDelta.x * object.rect().scale.x * (growth - 1) / 2;
    return text->horizontalAlign == render::HorizontalAlign::Left ? half : -half;
}

} // namespace

void LandscapeArrangement::onEnable() {
    // Collecting again after a landscape pass would record the landscape rects as the authored
    // ones.
    if (!collected_)
        collect();
    arrange();
}

void LandscapeArrangement::update() {
    if (engine().screenSize() != arrangedFor_)
        arrange();
}

void LandscapeArrangement::collect() {
    collected_ = true;
    for (const Panel& entry : panels) {
        engine::Object* panel = entry.panel.get();
        if (!panel)
            continue;
        placements_.push_back({panel->handle(), panel->rect(), entry.position, entry.size, 0});
        for (const auto& child : panel->children()) {
            const engine::Vec2 at = child->rect().anchoredPosition;
            // The edges are inclusive, and where blocks overlap the first in the list takes the
            // child.
            const auto block =
                std::find_if(entry.blocks.begin(), entry.blocks.end(), [&](const Block& candidate) {
                    return at.y <= candidate.top && at.y >= candidate.bottom && at.x >= candidate.left &&
                           at.x <= candidate.right;
                });
            if (block == entry.blocks.end())
                continue;
            // With `from` (0, 400), `to` (300, 100) and scale 0.8, a child at (100, 300) lands at
            // (380, 20).
            const float growth = place(*child, block->to + (at - block->from) * block->scale, block->scale,
                                       block->scale, block->growButtons);
            collectGrowth(*child, block->scale * growth, block->growButtons);
        }
    }
}

float LandscapeArrangement::place(const engine::Object& object, engine::Vec2 position, float scale,
                                  float drawnScale, bool growButtons) {
    const float growth = textGrowth(object, drawnScale);
    position.x += alignedShift(object, growth) * scale;
    const float ownScale = object.rect().scale.x * scale * growth;
    // `ownScale` and `drawnScale` both contain `scale`, so it is divided out once to leave the
    // scale the button is really drawn at.
    const engine::Vec2 size =
        growButtons ? fingerSize(object, ownScale * drawnScale / scale) : engine::Vec2{0, 0};
    placements_.push_back({object.handle(), object.rect(), position, size, ownScale});
    return growth;
}

void LandscapeArrangement::collectGrowth(const engine::Object& object, float scale, bool growButtons) {
    for (const auto& child : object.children()) {
        float growth = 1;
        const bool small = textGrowth(*child, scale) > 1 ||
                           (growButtons && fingerSize(*child, scale * child->rect().scale.x).x > 0);
        if (small)
            growth = place(*child, child->rect().anchoredPosition, 1, scale, growButtons);
        // The growth is handed down, so a descendant is measured at the size its grown parent
        // gives it and does not grow for the same shortfall twice.
        collectGrowth(*child, scale * growth, growButtons);
    }
}

void LandscapeArrangement::arrange() {
    arrangedFor_ = engine().screenSize();
    const bool landscape = ScreenShapeFor(arrangedFor_) == ScreenShape::Landscape;
    for (const Placement& placement : placements_) {
        engine::Object* object = placement.object.get();
        if (!object)
            continue;
        engine::RectTransform& rect = object->rect();
        const engine::Vec3 current = rect.scale;
        // Starting from the authored rect each time keeps repeated passes from adding up, and is
        // all that portrait needs; changes made elsewhere to a placed rect are overwritten here.
        rect = placement.authored;
        if (placement.scale <= 0)
            rect.scale = current;
        if (!landscape)
            continue;
        rect.anchoredPosition = placement.position;
        if (placement.size.x > 0)
            rect.sizeDelta = placement.size;
        if (placement.scale > 0)
            rect.scale = {placement.scale, placement.scale, 1};
    }
    // A pressed button bounces back to the scale it now stands at.
    for (const Placement& placement : placements_)
        if (engine::Object* object = placement.object.get(); object && placement.scale > 0)
            if (auto* press = object->getComponent<UIButtonClickAnimation>())
                press->setRestScale(object->localScale());
    // The callback runs once the parts are placed and before the refit, so the fit is worked out
    // on the finished layout.
    if (onArranged)
        onArranged(landscape);
    if (auto* fit = object().getComponent<FitToScreen>())
        fit->refit();
}

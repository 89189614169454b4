/*
 * Walks the live object trees depth first and has each visible graphic paint itself in pixel
 * coordinates. Layout is settled first, because the walk reads world rectangles as it goes.
 * Opacity passes down as an argument, while clips live on the painter's stack, so each push is
 * popped once the subtree is done.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

namespace {

// Canvas space has y up; pixels have y down, so the top-left pixel corner is the canvas
// rectangle's upper-left one.
PixelRect toPixels(const engine::Engine& engine, const engine::Rect& rect) {
    engine::Vec2 topLeft = engine.canvasToScreen({rect.x, rect.y + rect.height});
    engine::Vec2 bottomRight = engine.canvasToScreen({rect.x + rect.width, rect.y});
    // Taking the minimum and the absolute difference keeps the size non-negative whichever way the
    // corners fall: x values of 50 and 20 give left 20, width 30.
    return {std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
            std::abs(bottomRight.x - topLeft.x), std::abs(bottomRight.y - topLeft.y)};
}

class TreeDrawer {
public:
    TreeDrawer(engine::Engine& engine, Painter& painter, std::vector<const engine::Graphic*>& graphics)
        : engine_(engine), painter_(painter), graphics_(graphics) {}

    void draw(const engine::Object& object, float parentAlpha) {
        if (!object.activeSelf())
            return;
        float alpha = parentAlpha;
        bool masks = false;
        graphics_.clear();
        // Components are gathered before anything is drawn, so a group listed after a graphic
        // still fades it: parent alpha 0.5 and group alpha 0.5 draw at 0.25.
        for (const auto& component : object.components()) {
            if (!component->enabled())
                continue;
            if (auto* group = dynamic_cast<const engine::CanvasGroup*>(component.get()))
                alpha *= group->alpha;
            else if (auto* graphic = dynamic_cast<const engine::Graphic*>(component.get()))
                graphics_.push_back(graphic);
            else if (dynamic_cast<const engine::RectMask*>(component.get()))
                masks = true;
        }
        // Leaving here skips the whole subtree, and comes before the clip is pushed, so no pop is
        // owed.
        if (alpha <= 0)
            return;

        PixelRect area;
        if (!graphics_.empty() || masks) {
            engine::Rect world = object.worldRect();
            area = toPixels(engine_, world);
            if (world.width > 0 && world.height > 0)
                for (const engine::Graphic* graphic : graphics_)
                    graphic->draw({painter_, area, alpha, engine_.canvasScale()});
        }
        // Pushed after the object's own graphics, which its mask therefore leaves unclipped. An
        // empty area is pushed too.
        if (masks)
            painter_.pushClip(area);
        for (const auto& child : object.children())
            draw(*child, alpha);
        if (masks)
            painter_.popClip();
    }

private:
    engine::Engine& engine_;
    Painter& painter_;
    // Reused by every object: the graphics of the one being drawn are used before its children.
    std::vector<const engine::Graphic*>& graphics_;
};

} // namespace

void SceneRenderer::render(engine::Engine& engine, Painter& painter) {
    engine.settleLayout();
    // Kept from frame to frame, so that a steady frame allocates nothing.
    thread_local std::vector<const engine::Graphic*> graphics;
    TreeDrawer drawer(engine, painter, graphics);
    drawer.draw(engine.sceneRoot(), 1);
    drawer.draw(engine.keptRoot(), 1);
}

} // namespace render

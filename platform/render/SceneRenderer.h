#pragma once

#include "platform/render/Painter.h"

namespace engine {
class Engine;
}

namespace render {

// Draws the live object tree with a painter: the scene, then the objects kept across scenes on
// top of it (banners, overlays), each in tree order, parents under their children.
//
// Before drawing, every active horizontal layout group is rebuilt, children before parents, so
// that a container sized by its children sees their final sizes. Inactive objects and what lies
// below a zero group alpha are not drawn; group alphas multiply down the tree; a rect mask clips
// what lies below it to its rectangle. An object with no area draws nothing itself but its
// children still draw.
class SceneRenderer {
public:
    static void render(engine::Engine& engine, Painter& painter);
};

} // namespace render

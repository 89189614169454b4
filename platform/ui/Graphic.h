#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/render/Painter.h"

namespace engine {

// What a graphic needs to draw itself: where its rectangle lies in pixels and the alpha of the
// group alphas above it.
struct DrawContext {
    render::Painter& painter;
    render::PixelRect area;
    float groupAlpha = 1;
    float pixelsPerUnit = 1;
};

// A visible component: an image, a raw image or a text. `blocksTaps` makes it a target of the
// hit test, so that it takes taps (for its button) or stops them from reaching what lies below.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool blocksTaps = true;

    void setColor(Color value) { color = value; }
    void setAlpha(float alpha) { color.a = alpha; }

    virtual void draw(const DrawContext& context) const = 0;
    nlohmann::json inspect() const override;
};

} // namespace engine

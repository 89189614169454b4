#pragma once

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace engine {

// A sprite drawn over the object's rectangle, optionally only partly (`filled`).
class Image : public Graphic {
public:
    render::SpriteRef sprite;
    bool filled = false;
    render::Fill fill;
    bool preserveAspect = false;

    void setSprite(render::SpriteRef value) { sprite = std::move(value); }
    float fillAmount() const { return fill.amount; }
    // Clamped to 0..1.
    void setFillAmount(float amount);
    // Sets the rectangle's size to the sprite's natural size.
    void setNativeSize();

    void draw(const DrawContext& context) const override;
    nlohmann::json inspect() const override;
};

} // namespace engine

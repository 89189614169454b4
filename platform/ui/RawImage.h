#pragma once

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace engine {

// A picture made at run time (a downloaded icon), drawn over the object's rectangle.
class RawImage : public Graphic {
public:
    render::PictureRef picture;
    Rect uv{0, 0, 1, 1};

    void setPicture(render::PictureRef value) { picture = std::move(value); }
    void draw(const DrawContext& context) const override;
};

} // namespace engine

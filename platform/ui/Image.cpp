/*
 * Draws a sprite, or a plain panel when there is none, in the graphic's colour times the group
 * alpha. Fill settings reach the painter only while `filled` is on, and aspect fitting applies
 * only to a real sprite.
 */
#include "platform/ui/Image.h"

#include "platform/engine/Object.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// One white texel: a filled image without a sprite fills its part of a plain panel.
const render::Sprite& whiteSprite() {
    // Built on first use and shared by every image from then on.
    static const render::SpriteRef sprite =
        render::Sprite::fromPicture("white", render::Picture::make(1, 1, {255, 255, 255, 255}));
    return *sprite;
}

// The largest rectangle of the sprite's aspect inside `area`, centred.
render::PixelRect fitInside(render::PixelRect area, Vec2 naturalSize) {
    // An empty natural size has no aspect and would divide by zero below.
    if (naturalSize.x <= 0 || naturalSize.y <= 0)
        return area;
    // The smaller ratio wins: a 200 by 100 sprite in a 100 by 100 area scales by 0.5 to 100 by 50,
    // leaving 25 pixels above and below.
    float scale = std::min(area.width / naturalSize.x, area.height / naturalSize.y);
    float width = naturalSize.x * scale;
    float height = naturalSize.y * scale;
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

} // namespace

void Image::setFillAmount(float amount) {
    fill.amount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::setNativeSize() {
    if (sprite)
        object().setSize(sprite->naturalSize);
}

void Image::draw(const DrawContext& context) const {
    Color tint = color;
    tint.a *= context.groupAlpha;
    if (tint.a <= 0)
        return;
    render::Fill drawn = filled ? fill : render::Fill{};
    if (!sprite) {
        // `fillRect()` takes no fill, so a partly filled panel is drawn through the white texel,
        // which the tint colours.
        if (filled)
            context.painter.drawSprite(whiteSprite(), context.area, tint, drawn);
        else
            context.painter.fillRect(context.area, tint);
        return;
    }
    render::PixelRect area = preserveAspect ? fitInside(context.area, sprite->naturalSize) : context.area;
    context.painter.drawSprite(*sprite, area, tint, drawn);
}

nlohmann::json Image::inspect() const {
    nlohmann::json state = Graphic::inspect();
    state["sprite"] = sprite ? nlohmann::json(sprite->name) : nlohmann::json(nullptr);
    // Reported even while `filled` is off and the amount has no effect on drawing.
    state["fillAmount"] = fill.amount;
    return state;
}

} // namespace engine

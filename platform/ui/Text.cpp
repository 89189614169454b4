#include "platform/ui/Text.h"

#include "platform/engine/Object.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

void Text::draw(const DrawContext& context) const {
    Color tint = color;
    tint.a *= context.groupAlpha;
    if (text.empty() || tint.a <= 0)
        return;
    // The glyphs grow and shrink with the object's scale, as its rectangle does, so that a text
    // on a popup that pops in scales with it.
    float pixelsPerUnit = context.pixelsPerUnit * std::abs(object().lossyScale().y);
    if (fontSize * pixelsPerUnit < 1)
        return;
    render::TextStyle style;
    style.pixelSize = fontSize * pixelsPerUnit;
    style.bold = bold;
    style.color = tint;
    style.horizontal = horizontalAlign;
    style.vertical = verticalAlign;
    style.wrap = wrap;
    style.outlinePixels = outline * pixelsPerUnit;
    style.outlineColor = outlineColor;
    // The outline fades with the text.
    style.outlineColor.a *= tint.a;
    context.painter.drawText(text, context.area, style);
}

nlohmann::json Text::inspect() const {
    nlohmann::json state = Graphic::inspect();
    state["text"] = text;
    return state;
}

} // namespace engine

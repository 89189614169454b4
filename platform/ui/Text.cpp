#include "platform/ui/Text.h"

#include "platform/engine/Object.h"
#include "platform/i18n/Translator.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

void Text::setMessage(i18n::Message value) {
    message = std::move(value);
    relocalise();
}

void Text::relocalise() {
    if (!message.empty())
        text = i18n::Translator::instance().text(message);
}

void relocaliseTexts(Object& root) {
    std::vector<Text*> texts;
    root.getComponentsInChildren(texts);
    for (Text* shown : texts)
        shown->relocalise();
}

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
    if (!message.empty() && !message.isVerbatim())
        state["key"] = message.keyOrText();
    return state;
}

} // namespace engine

#include "platform/ui/Text.h"

#include "platform/engine/Object.h"
#include "platform/i18n/Translator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

int roundedPixels(float value) {
    return std::max(1, static_cast<int>(std::lround(value)));
}

} // namespace

float Text::smallestFontSize() const {
    const float smallest = minFontSize > 0 ? minFontSize : fontSize * defaultSmallestFraction;
    return std::min(smallest, fontSize);
}

int Text::fittedPixelSize(render::Painter& painter, render::PixelRect box, float pixelsPerUnit) const {
    const int largest = roundedPixels(fontSize * pixelsPerUnit);
    const int smallest = std::min(largest, roundedPixels(smallestFontSize() * pixelsPerUnit));
    // The box in canvas units: it scales with the text, so a text that grows or shrinks keeps it.
    const float boxWidth = box.width / pixelsPerUnit;
    const float boxHeight = box.height / pixelsPerUnit;
    // Compared field by field before a key is made: a steady frame copies no text.
    const bool sameText = lastFit_.pixelSize > 0 && lastFit_.text == text &&
                          std::abs(lastFit_.boxWidth - boxWidth) < 0.01f &&
                          std::abs(lastFit_.boxHeight - boxHeight) < 0.01f && lastFit_.fontSize == fontSize &&
                          lastFit_.minFontSize == minFontSize && lastFit_.bold == bold &&
                          lastFit_.wrap == wrap && lastFit_.outline == outline;
    if (sameText && lastFit_.pixelsPerUnit == pixelsPerUnit)
        return lastFit_.pixelSize;
    const Fit key{text, boxWidth, boxHeight, pixelsPerUnit, fontSize, minFontSize, bold, wrap, outline, 0};

    // The outline widens every line by its width on both sides; a wrapped text wraps inside it.
    const int outlinePixels = std::max(0, static_cast<int>(std::lround(outline * pixelsPerUnit)));
    const float rim = static_cast<float>(2 * outlinePixels);
    const int wrapWidth =
        wrap ? std::max(1, static_cast<int>(std::lround(box.width)) - 2 * outlinePixels) : 0;
    // Lines are measured a little narrower than they wrap when drawn, so that a line the painter's
    // own wrapping fills to within a pixel or two never spills onto a line the measure did not count.
    const int measuredWrap = wrap ? std::max(1, wrapWidth - wrapWidth / 40 - 2) : 0;
    bool measured = true;
    auto fits = [&](int pixelSize) {
        const std::optional<render::TextExtent> extent =
            painter.measureText(text, pixelSize, bold, measuredWrap);
        if (!extent) {
            measured = false;
            return true;
        }
        const float height = extent->lines > 1 ? extent->height : static_cast<float>(pixelSize);
        return !extent->brokenWord && extent->width + rim <= box.width + 0.5f && height <= box.height + 0.5f;
    };
    int chosen = largest;
    if (!fits(largest)) {
        // The largest size in [smallest, largest) that fits, or the smallest: fitting is monotonic.
        int low = smallest;
        int high = largest - 1;
        chosen = smallest;
        while (low <= high) {
            const int middle = (low + high) / 2;
            if (fits(middle)) {
                chosen = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    if (!measured)
        return largest;
    lastFit_ = key;
    lastFit_.pixelSize = chosen;
    return chosen;
}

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
    style.pixelSize = static_cast<float>(fittedPixelSize(context.painter, context.area, pixelsPerUnit));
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

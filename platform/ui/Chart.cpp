/*
 * Draws a list of values as bars or as a dotted line, using filled rectangles alone. The object's
 * width is split into equal slots and heights are measured against `scaleTop()`, which `inspect()`
 * reports too. Non-finite values are skipped throughout.
 */
#include "platform/ui/Chart.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

float Chart::scaleTop() const {
    if (top > 0)
        return top;
    float largest = 0;
    for (float value : values)
        if (std::isfinite(value))
            largest = std::max(largest, value);
    // With no positive value the scale is 1, so `draw()` never divides by zero.
    return largest > 0 ? largest : 1;
}

void Chart::draw(const DrawContext& context) const {
    Color tint = color;
    tint.a *= context.groupAlpha;
    if (tint.a <= 0 || values.empty())
        return;
    const render::PixelRect& area = context.area;
    const float slot = area.width / static_cast<float>(values.size());
    const float highest = scaleTop();
    // With a top of 10, a value of 5 reaches half the height, 12 the full height and -3 none.
    auto heightOf = [&](float value) { return std::clamp(value / highest, 0.0f, 1.0f) * area.height; };

    if (style == Style::Bars) {
        const float width = std::max(1.0f, slot * barShare);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!std::isfinite(values[i]))
                continue;
            // A zero or negative value still shows as a one-pixel bar, unlike an empty slot.
            const float height = std::max(1.0f, heightOf(values[i]));
            // Centres the bar in its slot: three values over 300 pixels give slots of 100, so at a
            // share of 0.7 the second bar starts 115 pixels in.
            const float x = area.x + slot * static_cast<float>(i) + (slot - width) / 2;
            context.painter.fillRect({x, area.y + area.height - height, width, height}, tint);
        }
        return;
    }

    // The painter fills rectangles only: a segment is drawn as squares a pixel apart.
    const float thickness = std::max(1.0f, lineThickness * context.pixelsPerUnit);
    // Never smaller than the line is thick.
    const float dot = std::max(thickness, dotSize * context.pixelsPerUnit);
    auto pointAt = [&](std::size_t i) {
        return Vec2{area.x + slot * (static_cast<float>(i) + 0.5f),
                    area.y + area.height - heightOf(values[i])};
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i]))
            continue;
        const Vec2 from = pointAt(i);
        context.painter.fillRect({from.x - dot / 2, from.y - dot / 2, dot, dot}, tint);
        // The last value has no segment after it, and a non-finite neighbour leaves a gap.
        if (i + 1 >= values.size() || !std::isfinite(values[i + 1]))
            continue;
        const Vec2 to = pointAt(i + 1);
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        // Rounded up so squares are at most a pixel apart: a length of 10.4 takes 11 steps, and 12
        // squares with both ends.
        const int steps = std::max(1, static_cast<int>(std::ceil(length)));
        for (int step = 0; step <= steps; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            const float x = from.x + (to.x - from.x) * t;
            const float y = from.y + (to.y - from.y) * t;
            context.painter.fillRect({x - thickness / 2, y - thickness / 2, thickness, thickness}, tint);
        }
    }
}

nlohmann::json Chart::inspect() const {
    nlohmann::json state = Graphic::inspect();
    state["style"] = style == Style::Bars ? "bars" : "line";
    auto shown = nlohmann::json::array();
    // JSON has no NaN or infinity, so such values become null and keep their position.
    for (float value : values)
        shown.push_back(std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr));
    state["values"] = shown;
    state["top"] = scaleTop();
    return state;
}

} // namespace engine

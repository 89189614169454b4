#pragma once

#include "platform/ui/Graphic.h"

#include <vector>

namespace engine {

// A chart over the object's rectangle: one value a slot, left to right, as bars from the bottom
// edge or as a line through the slots' centres. A value that is not a number leaves its slot
// empty (a gap in the line). Values are scaled from 0 at the bottom to `top` at the top edge (the
// largest value when `top` is 0); values outside are clamped to the edges.
class Chart : public Graphic {
public:
    enum class Style { Bars, Line };

    Style style = Style::Bars;
    std::vector<float> values;
    float top = 0;
    // Bars: the share of a slot a bar fills. Line: the line's thickness and dot size, in canvas units.
    float barShare = 0.7f;
    float lineThickness = 6;
    float dotSize = 14;

    // The value drawn at the top edge.
    float scaleTop() const;

    void draw(const DrawContext& context) const override;
    nlohmann::json inspect() const override;
};

} // namespace engine

#pragma once

#include "platform/render/Painter.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace engine {

// A text laid out in the object's rectangle. The size is in canvas units; texts take no taps
// unless asked.
class Text : public Graphic {
public:
    Text() {
        color = Color::black();
        blocksTaps = false;
    }

    std::string text;
    float fontSize = 48;
    bool bold = false;
    render::HorizontalAlign horizontalAlign = render::HorizontalAlign::Center;
    render::VerticalAlign verticalAlign = render::VerticalAlign::Middle;
    bool wrap = true;
    float outline = 0; // canvas units
    Color outlineColor = Color::black();

    void setText(std::string value) { text = std::move(value); }
    void draw(const DrawContext& context) const override;
    nlohmann::json inspect() const override;
};

} // namespace engine

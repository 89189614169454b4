#pragma once

#include "platform/i18n/Message.h"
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

    // What is drawn: the message translated into the language in use, or a text set as it is.
    std::string text;
    // The message `text` was translated from; empty when `text` was set as it is.
    i18n::Message message;
    float fontSize = 48;
    bool bold = false;
    render::HorizontalAlign horizontalAlign = render::HorizontalAlign::Center;
    render::VerticalAlign verticalAlign = render::VerticalAlign::Middle;
    bool wrap = true;
    float outline = 0; // canvas units
    Color outlineColor = Color::black();

    // Shows `value` as it is in every language.
    void setText(std::string value) {
        text = std::move(value);
        message = {};
    }
    // Shows `value` translated, and again whenever the language changes (`relocalise`).
    void setMessage(i18n::Message value);
    void relocalise();
    void draw(const DrawContext& context) const override;
    nlohmann::json inspect() const override;
};

// Translates again every text under `root` that shows a message, hidden ones included: called when
// the language changes, so that every screen redraws in the new language at once.
void relocaliseTexts(Object& root);

} // namespace engine

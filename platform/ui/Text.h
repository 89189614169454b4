#pragma once

#include "platform/i18n/Message.h"
#include "platform/render/Painter.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace engine {

// A text laid out in the object's rectangle. The size is in canvas units; texts take no taps
// unless asked.
//
// Every text fits its box by one rule: it is drawn at the largest size from `fontSize` down to
// its smallest size at which no line is wider than the box, no word is broken inside and its
// lines are no taller than the box (a single line: its font size no larger than the box's
// height). A text that fits at no size of its range is drawn at its smallest size.
class Text : public Graphic {
public:
    // The smallest size, as a fraction of `fontSize`, of a text whose `minFontSize` is 0.
    static constexpr float defaultSmallestFraction = 0.6f;

    Text() {
        color = Color::black();
        blocksTaps = false;
    }

    // What is drawn: the message translated into the language in use, or a text set as it is.
    std::string text;
    // The message `text` was translated from; empty when `text` was set as it is.
    i18n::Message message;
    float fontSize = 48;
    // The smallest size the text shrinks to, in canvas units; 0 for the default fraction of
    // `fontSize`.
    float minFontSize = 0;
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

    float smallestFontSize() const;
    // The pixel size the text is drawn at in `box` (pixels) at `pixelsPerUnit`, by the rule above,
    // with the painter's measures; `fontSize` in pixels when the painter cannot measure.
    int fittedPixelSize(render::Painter& painter, render::PixelRect box, float pixelsPerUnit) const;

private:
    // The last fit, kept while the text, its box and its scale stay: a text is measured again
    // only when one of them changes (a text popping in is measured at each size it passes, most
    // often once: it fits at its largest).
    struct Fit {
        std::string text;
        float boxWidth = -1; // canvas units
        float boxHeight = -1;
        float pixelsPerUnit = 0;
        float fontSize = 0;
        float minFontSize = 0;
        bool bold = false;
        bool wrap = false;
        float outline = 0;
        int pixelSize = 0;
    };
    mutable Fit lastFit_;
};

// Translates again every text under `root` that shows a message, hidden ones included: called when
// the language changes, so that every screen redraws in the new language at once.
void relocaliseTexts(Object& root);

} // namespace engine

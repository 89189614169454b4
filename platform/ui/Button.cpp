/*
 * Turns presses and releases into handler calls and keeps the graphic's tint in line with the
 * button's state. State changes go through `applyTint()`, which remembers the untinted colour so
 * it can be put back. Handlers run from copied lists, after the state and tint are updated.
 */
#include "platform/ui/Button.h"

#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

void Button::setInteractable(bool value) {
    if (interactable == value)
        return;
    interactable = value;
    // A pressed look takes precedence in `applyTint()`, so the press must be dropped for the
    // disabled tint to show.
    if (!interactable)
        pressed_ = false;
    applyTint();
}

bool Button::acceptsInput() const {
    if (!interactable)
        return false;
    // Starts at the button's own object and climbs to the root; a single group with interaction
    // off is enough to refuse input.
    for (const Object* at = &object(); at; at = at->parent())
        if (auto* group = at->getComponent<CanvasGroup>(); group && !group->interactable)
            return false;
    return true;
}

void Button::pointerDown() {
    pressed_ = true;
    applyTint();
    // Copies: a handler may add handlers.
    auto handlers = downHandlers_;
    for (auto& handler : handlers)
        handler();
}

void Button::pointerUp(bool clicked) {
    pressed_ = false;
    // Done before the click, whose handlers may destroy the button.
    applyTint();
    if (clicked)
        click();
}

void Button::click() {
    // The token outlives the button: when a handler destroys it, the remaining handlers are
    // skipped.
    auto token = lifeToken();
    auto handlers = clickHandlers_;
    for (auto& handler : handlers) {
        handler();
        if (!*token)
            return;
    }
}

void Button::onEnable() {
    Graphic* graphic = targetGraphic();
    baseColor_ = graphic ? graphic->color : Color::white();
    tinted_ = false;
    applyTint();
}

void Button::onDisable() {
    pressed_ = false;
    applyTint();
}

Graphic* Button::targetGraphic() const {
    return object().getComponent<Graphic>();
}

// The pressed and disabled looks multiply the colour the graphic had when the button last became
// neither, so that colour changes made by the game in between are kept.
void Button::applyTint() {
    Graphic* graphic = targetGraphic();
    if (!graphic)
        return;
    bool wantTint = pressed_ || !interactable;
    // While tinted, the graphic holds the multiplied colour, so reading it then would tint twice.
    if (!tinted_)
        baseColor_ = graphic->color;
    if (wantTint) {
        // Multiplies from the base each time: a red of 0.5 under the default pressed tint gives
        // 0.4, however often this runs.
        graphic->color = multiply(baseColor_, pressed_ ? pressedTint : disabledTint);
        tinted_ = true;
    } else if (tinted_) {
        graphic->color = baseColor_;
        tinted_ = false;
    }
}

nlohmann::json Button::inspect() const {
    return {{"interactable", interactable}, {"pressed", pressed_}};
}

} // namespace engine

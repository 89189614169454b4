/*
 * Turns a parent object, a position and some look values into finished screen pieces, so that a
 * panel can be written as a series of calls. `place` or `cover` makes the child object, images,
 * texts and buttons are then added to it as components, and the larger pieces such as
 * `captionButton` are put together from the small ones. The builders keep no state between calls
 * and hand back a reference that the caller can adjust further. The pop-in is a component instead,
 * because it has to run again at each show.
 */
#include "screens/authoring/ProgressionWidgets.h"

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/UIButtonClickAnimation.h"

#include <optional>

namespace progression_widgets {

namespace {

using engine::Object;

// Each time its object is shown, the object grows from nothing back to its authored scale.
class PopInOnShow : public engine::Component {
public:
    float seconds = 0.35f;

protected:
    void awake() override { restScale_ = object().localScale(); }

    void onEnable() override {
        // A show while the last pop still plays starts it over from the authored scale.
        tween::cancelAll(object());
        object().setLocalScale(restScale_);
        tween::scaleFrom(object(), 0.0f, 0.0f, std::nullopt, seconds).setEase(tween::Ease::OutBack);
    }

private:
    // Read once in `awake`, before a pop has changed the scale. A scale that other code sets later
    // is overwritten at the next show.
    engine::Vec3 restScale_{1, 1, 1};
};

} // namespace

Object& place(Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size) {
    Object& object = parent.createChild(std::move(name));
    object.setAnchoredPosition(position);
    object.rect().sizeDelta = size;
    return object;
}

Object& cover(Object& parent, std::string name) {
    Object& object = parent.createChild(std::move(name));
    object.rect().anchorMin = {0, 0};
    object.rect().anchorMax = {1, 1};
    // With the anchors on the parent's corners, a zero delta means exactly the parent's size, also
    // after the parent is resized.
    object.rect().sizeDelta = {0, 0};
    return object;
}

engine::Image& image(Object& object, std::string_view sprite, engine::Color fallback) {
    auto& result = object.addComponent<engine::Image>();
    result.sprite = render::SpriteLibrary::get(sprite);
    // White leaves the sprite's own colours unchanged. The tint is chosen once, at building time.
    result.color = result.sprite ? white : fallback;
    return result;
}

engine::Image& decoration(Object& object, std::string_view sprite, engine::Color fallback) {
    auto& result = image(object, sprite, fallback);
    result.blocksTaps = false;
    return result;
}

engine::Text& label(Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                    std::string value, float fontSize, engine::Color colour, float outline) {
    auto& result = place(parent, std::move(name), position, size).addComponent<engine::Text>();
    result.text = std::move(value);
    result.fontSize = fontSize;
    result.bold = true;
    result.color = colour;
    result.outline = outline;
    result.outlineColor = ink;
    return result;
}

engine::Button& button(Object& object, std::function<void()> onClick, PressMotion motion) {
    auto& result = object.addComponent<engine::Button>();
    if (motion == PressMotion::Bounce)
        object.addComponent<UIButtonClickAnimation>();
    result.addClickHandler(std::move(onClick));
    return result;
}

Object& captionButton(Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                      std::string_view sprite, engine::Color fallback, std::string caption, float fontSize,
                      std::function<void()> onClick, PressMotion motion, std::string_view icon) {
    Object& object = place(parent, std::move(name), position, size);
    image(object, sprite, fallback);
    button(object, std::move(onClick), motion);
    float captionX = 0;
    if (!icon.empty()) {
        // For a 520x130 button the icon is 78 wide and centred at -197, 24 in from the left edge.
        // The caption is then centred at 47 and 396 wide, from -151 to 245: it starts 7 after the
        // icon and ends 15 before the right edge. Without an icon it is centred, with 15 free on
        // both sides.
        const float iconSize = size.y * 0.6f;
        decoration(place(object, "Icon", {-size.x / 2 + iconSize / 2 + 24, 0}, {iconSize, iconSize}), icon,
                   white);
        captionX = iconSize / 2 + 8;
    }
    auto& text = label(object, "Label", {captionX, 3}, {size.x - 30 - captionX * 2, size.y},
                       std::move(caption), fontSize, white, 3);
    text.wrap = false;
    return object;
}

Object& roundButton(Object& parent, std::string name, engine::Vec2 position, float size,
                    std::string_view icon, std::function<void()> onClick, PressMotion motion) {
    Object& object = place(parent, std::move(name), position, {size, size});
    image(object, "btn_round", gold);
    button(object, std::move(onClick), motion);
    // A decoration, so that a tap on the icon still reaches the button below it.
    decoration(place(object, "Icon", {0, 4}, {size * 0.56f, size * 0.56f}), icon, ink);
    return object;
}

Object& dimmedLayer(Object& parent, std::string name) {
    Object& layer = cover(parent, std::move(name));
    layer.addComponent<engine::Image>().color = dimmer;
    return layer;
}

void popInOnShow(Object& object, float seconds) {
    object.addComponent<PopInOnShow>().seconds = seconds;
}

} // namespace progression_widgets

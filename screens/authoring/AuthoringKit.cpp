/*
 * Supplies the building blocks from which screens are put together in code. The helpers create
 * child objects or add components to given ones, and the larger are made of the smaller: a caption
 * button is a placed object with an image, a click handler, an optional icon and a label. Those
 * that return a reference give the caller the new object or component to adjust further.
 */
#include "screens/authoring/AuthoringKit.h"

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"
#include "platform/ui/AccessibleName.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/FitToScreen.h"
#include "screens/PopInOnShow.h"
#include "screens/UIButtonClickAnimation.h"

#include <optional>

namespace authoring {

using engine::Object;

Object& place(Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size) {
    Object& object = parent.createChild(std::move(name));
    object.setAnchoredPosition(position);
    object.rect().sizeDelta = size;
    return object;
}

// With both anchors on one point the size stays fixed and the position counts from that point:
// anchor {1, 1} with position {-80, -60} puts the object 80 left of and 60 below the parent's top
// right corner.
Object& pin(Object& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    Object& object = place(parent, std::move(name), position, size);
    object.rect().anchorMin = anchor;
    object.rect().anchorMax = anchor;
    return object;
}

Object& cover(Object& parent, std::string name) {
    Object& object = parent.createChild(std::move(name));
    // Anchors on opposite corners make the size follow the parent's, and sizeDelta is only the
    // difference from it; zero covers the parent exactly.
    object.rect().anchorMin = {0, 0};
    object.rect().anchorMax = {1, 1};
    object.rect().sizeDelta = {0, 0};
    return object;
}

engine::Image& image(Object& object, std::string_view sprite, engine::Color fallback, engine::Color tint) {
    auto& result = object.addComponent<engine::Image>();
    result.sprite = render::SpriteLibrary::localized(render::SpriteLibrary::get(sprite));
    // The tint is for a sprite that was found. Without one the fallback colours the plain area,
    // and a clear fallback leaves nothing to see.
    result.color = result.sprite ? tint : fallback;
    return result;
}

engine::Image& decoration(Object& object, std::string_view sprite, engine::Color fallback,
                          engine::Color tint) {
    auto& result = image(object, sprite, fallback, tint);
    // An icon lying on a button must not take the taps meant for the button.
    result.blocksTaps = false;
    return result;
}

engine::Text& text(Object& object, i18n::Message value, float fontSize, engine::Color colour, float outline) {
    auto& result = object.addComponent<engine::Text>();
    result.setMessage(std::move(value));
    result.fontSize = fontSize;
    result.bold = true;
    result.color = colour;
    result.outline = outline;
    result.outlineColor = ink;
    return result;
}

engine::Text& label(Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                    i18n::Message value, float fontSize, engine::Color colour, float outline) {
    return text(place(parent, std::move(name), position, size), std::move(value), fontSize, colour, outline);
}

engine::Text& message(Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                      i18n::Message value, float fontSize) {
    auto& result = label(parent, std::move(name), position, size, std::move(value), fontSize, ink);
    // text() makes its result bold, so the weight is taken back afterwards.
    result.bold = false;
    return result;
}

engine::Button& pressable(Object& object, PressMotion motion) {
    auto& result = object.addComponent<engine::Button>();
    // Added after the Button, because its awake looks the Button up and hooks nothing when there
    // is none.
    if (motion == PressMotion::Bounce)
        object.addComponent<UIButtonClickAnimation>();
    return result;
}

engine::Button& button(Object& object, std::function<void()> onClick, PressMotion motion) {
    auto& result = pressable(object, motion);
    result.addClickHandler(std::move(onClick));
    return result;
}

Object& captionButton(Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                      std::string_view sprite, engine::Color fallback, i18n::Message caption, float fontSize,
                      std::function<void()> onClick, PressMotion motion, std::string_view icon,
                      const CaptionLook& look) {
    Object& object = place(parent, std::move(name), position, size);
    image(object, sprite, fallback);
    button(object, std::move(onClick), motion);
    float captionX = 0;
    if (!icon.empty()) {
        const float iconSize = size.y * look.iconScale;
        decoration(place(object, "Icon", {-size.x / 2 + iconSize / 2 + look.iconInset, look.iconY},
                         {iconSize, iconSize}),
                   icon, white);
        captionX = iconSize / 2 + look.iconGap;
    }
    // The shift comes off the width twice, so the label's right edge stays put and only its left
    // edge makes room. Take a 480 x 110 button with iconScale 0.6, iconInset 10, iconGap 4 and
    // captionMargin 20: the icon is 66 wide and ends at -164, captionX is 37, and the label is 386
    // wide, from -156 to 230.
    auto& captionText = label(object, "Label", {captionX, look.captionY},
                              {size.x - look.captionMargin - captionX * 2, size.y}, std::move(caption),
                              fontSize, white, look.outline);
    captionText.wrap = look.wrap;
    return object;
}

void accessibleName(Object& control, i18n::Message name) {
    control.addComponent<engine::AccessibleName>().name = std::move(name);
}

Object& roundButton(Object& parent, std::string name, engine::Vec2 position, float size,
                    std::string_view icon, i18n::Message spoken, std::function<void()> onClick,
                    PressMotion motion) {
    Object& object = place(parent, std::move(name), position, {size, size});
    // The face carries an icon and no caption, so the name has to be given separately.
    accessibleName(object, std::move(spoken));
    image(object, "btn_round", gold);
    button(object, std::move(onClick), motion);
    decoration(place(object, "Icon", {0, 4}, {size * 0.56f, size * 0.56f}), icon, ink);
    return object;
}

Object& dimmedLayer(Object& parent, std::string name, engine::Color shade) {
    Object& layer = cover(parent, std::move(name));
    layer.addComponent<engine::Image>().color = shade;
    layer.addComponent<FitToScreen>();
    return layer;
}

void popInOnShow(Object& shown, Object& target, float seconds) {
    // The component goes on `shown` and refers to the target by handle, so showing a whole layer
    // can pop just a panel inside it.
    auto& pop = shown.addComponent<PopInOnShow>();
    pop.target = target.handle();
    pop.seconds = seconds;
}

void popInOnShow(Object& object, float seconds) {
    popInOnShow(object, object, seconds);
}

} // namespace authoring

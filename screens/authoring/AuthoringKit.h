#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/i18n/Message.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Object;
class Text;
} // namespace engine

// The building blocks the scene builders share, in the look of the game's screens. Sizes and
// positions are canvas units of the 1080x1920 portrait canvas, positions relative to the parent's
// centre, y up.
namespace authoring {

inline constexpr engine::Color ink = engine::Color::hex(0x1D2B53);
// Secondary text: captions and hints under a title.
inline constexpr engine::Color softInk = engine::Color::hex(0x5B4A8A);
inline constexpr engine::Color white = engine::Color::white();
inline constexpr engine::Color gold = engine::Color::hex(0xFFD34E);
// The start-up and menu screens' gold, a shade warmer than the game screen's.
inline constexpr engine::Color titleGold = engine::Color::hex(0xFFD23F);
inline constexpr engine::Color dimmer{0.05f, 0.03f, 0.15f, 0.62f};
inline constexpr engine::Color panelFallback = engine::Color::hex(0xFFF6E5);
inline constexpr engine::Color barFallback = engine::Color::hex(0x4B2C91);
inline constexpr engine::Color greenFallback = engine::Color::hex(0x2EB872);

// Whether a button shrinks and bounces back when pressed. The bounce runs on game time, so the
// controls of a page that stops game time give their feedback by tint alone.
enum class PressMotion { Bounce, TintOnly };

// Where a caption button puts its icon and its caption; each screen keeps its own proportions.
struct CaptionLook {
    float iconScale = 0.6f; // the icon's side, as a fraction of the button's height
    float iconInset = 24;   // from the button's left edge to the icon's
    float iconY = 0;
    float iconGap = 8; // between the icon's centre line and the caption's shift, beyond half the icon
    float captionY = 3;
    float captionMargin = 30; // taken off the caption's width, on top of the icon's room
    float outline = 3;
    bool wrap = false;
};

engine::Object& place(engine::Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size);
// An object pinned to the point `anchor` (fractions of its parent) at `position` from it.
engine::Object& pin(engine::Object& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                    engine::Vec2 size);
// An object that covers its parent.
engine::Object& cover(engine::Object& parent, std::string name);
// The sprite `sprite` tinted `tint`; while the sprite is missing, a flat `fallback` rectangle.
engine::Image& image(engine::Object& object, std::string_view sprite, engine::Color fallback,
                     engine::Color tint = white);
// An image that lets taps through to what lies below it.
engine::Image& decoration(engine::Object& object, std::string_view sprite, engine::Color fallback,
                          engine::Color tint = white);
// Texts are messages of the string table (`i18n::tr("menu.play")`), or `i18n::verbatim` for what
// reads the same in every language (numbers, letters).
using i18n::tr;
using i18n::verbatim;

// Bold text on `object`, outlined in ink when `outline` is above zero.
engine::Text& text(engine::Object& object, i18n::Message value, float fontSize, engine::Color colour,
                   float outline = 0);
// Bold text on a new child.
engine::Text& label(engine::Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                    i18n::Message value, float fontSize, engine::Color colour, float outline = 0);
// Running text: regular weight, ink.
engine::Text& message(engine::Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                      i18n::Message value, float fontSize);
// A button with press feedback and no click handler yet.
engine::Button& pressable(engine::Object& object, PressMotion motion = PressMotion::Bounce);
// A button with press feedback whose click calls `onClick`.
engine::Button& button(engine::Object& object, std::function<void()> onClick,
                       PressMotion motion = PressMotion::Bounce);
// A coloured button with a caption and, optionally, an icon on its left.
engine::Object& captionButton(engine::Object& parent, std::string name, engine::Vec2 position,
                              engine::Vec2 size, std::string_view sprite, engine::Color fallback,
                              i18n::Message caption, float fontSize, std::function<void()> onClick,
                              PressMotion motion = PressMotion::Bounce, std::string_view icon = {},
                              const CaptionLook& look = {});
// Names `control`, which shows no words of its own, for a screen reader (see AccessibleName).
void accessibleName(engine::Object& control, i18n::Message name);
// A round gold button with an icon, named `spoken` for a screen reader.
engine::Object& roundButton(engine::Object& parent, std::string name, engine::Vec2 position, float size,
                            std::string_view icon, i18n::Message spoken, std::function<void()> onClick,
                            PressMotion motion = PressMotion::Bounce);
// A full-screen layer whose own translucent `shade` dims what lies below it and takes its taps.
engine::Object& dimmedLayer(engine::Object& parent, std::string name, engine::Color shade = dimmer);
// Makes `target` pop in from nothing (ease-out-back) each time `shown` is shown.
void popInOnShow(engine::Object& shown, engine::Object& target, float seconds);
// Makes `object` pop in from nothing (ease-out-back) each time it is shown.
void popInOnShow(engine::Object& object, float seconds);

// A click handler that calls `method` on `component` while it lives.
template <class T> std::function<void()> call(T& component, void (T::*method)()) {
    return [target = engine::ref(&component), method] {
        if (T* live = target.get())
            (live->*method)();
    };
}

} // namespace authoring

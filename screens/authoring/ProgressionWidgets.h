#pragma once

#include "platform/engine/Geometry.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Object;
class Text;
} // namespace engine

// The building blocks of the daily-rewards panel and the background store, in the look of the
// game's other screens. Sizes and positions are canvas units of the 1080x1920 portrait canvas,
// positions relative to the parent's centre, y up.
namespace progression_widgets {

inline constexpr engine::Color ink = engine::Color::hex(0x1D2B53);
inline constexpr engine::Color white = engine::Color::white();
inline constexpr engine::Color gold = engine::Color::hex(0xFFD34E);
inline constexpr engine::Color dimmer{0.05f, 0.03f, 0.15f, 0.62f};
inline constexpr engine::Color panelFallback = engine::Color::hex(0xFFF6E5);

// Whether a button shrinks and bounces back when pressed. The bounce runs on game time, so the
// controls of a page that stops game time give their feedback by tint alone.
enum class PressMotion { Bounce, TintOnly };

engine::Object& place(engine::Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size);
// An object that covers its parent.
engine::Object& cover(engine::Object& parent, std::string name);
// The sprite `sprite`; while the sprite is missing, a flat `fallback` rectangle.
engine::Image& image(engine::Object& object, std::string_view sprite, engine::Color fallback);
// An image that lets taps through to what lies below it.
engine::Image& decoration(engine::Object& object, std::string_view sprite, engine::Color fallback);
engine::Text& label(engine::Object& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                    std::string value, float fontSize, engine::Color colour, float outline = 0);
engine::Button& button(engine::Object& object, std::function<void()> onClick, PressMotion motion);
// A coloured button with a caption and, optionally, an icon on its left.
engine::Object& captionButton(engine::Object& parent, std::string name, engine::Vec2 position,
                              engine::Vec2 size, std::string_view sprite, engine::Color fallback,
                              std::string caption, float fontSize, std::function<void()> onClick,
                              PressMotion motion, std::string_view icon = {});
// A round button with an icon.
engine::Object& roundButton(engine::Object& parent, std::string name, engine::Vec2 position, float size,
                            std::string_view icon, std::function<void()> onClick, PressMotion motion);
// A full-screen layer whose own translucent image dims what lies below it and takes its taps.
engine::Object& dimmedLayer(engine::Object& parent, std::string name);
// Makes `object` pop in from nothing (ease-out-back) each time it is shown.
void popInOnShow(engine::Object& object, float seconds);

} // namespace progression_widgets

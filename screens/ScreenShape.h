#pragma once

#include "platform/engine/Geometry.h"

#include <string_view>

// The shapes of screen the game lays itself out for, told by the window's aspect.
enum class ScreenShape {
    PortraitPhone,  // about 9:16: the arrangement the screens are authored in
    TallPhone,      // narrower than 9:17: the card grows into the extra height
    TabletPortrait, // portrait and squarer than 3:5: a wider canvas, as tall as a phone's
    Landscape,      // as wide as tall or wider: tablets on their side, desktop windows, phones on their side
};

std::string_view ScreenShapeName(ScreenShape shape);

// The shape of a screen (or window) of `pixels`.
ScreenShape ScreenShapeFor(engine::Vec2 pixels);

// How the canvas fits a screen of a shape: its reference size and the width-or-height match
// weight (0 width, 1 height). Portrait phones are 1080 units wide; a portrait tablet is 1920
// units tall; landscape is 1080 units tall, so that a phone on its side keeps its buttons as
// large as a phone held upright.
struct CanvasFit {
    engine::Vec2 reference{1080, 1920};
    float matchWidthOrHeight = 0;
};
CanvasFit CanvasFitFor(ScreenShape shape);

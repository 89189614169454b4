/*
 * Sorts a screen by its width divided by its height and gives each shape its name and canvas fit.
 */
#include "screens/ScreenShape.h"

std::string_view ScreenShapeName(ScreenShape shape) {
    switch (shape) {
    case ScreenShape::PortraitPhone:
        return "portrait phone";
    case ScreenShape::TallPhone:
        return "tall phone";
    case ScreenShape::TabletPortrait:
        return "tablet portrait";
    case ScreenShape::Landscape:
        return "landscape";
    }
    return "portrait phone";
}

ScreenShape ScreenShapeFor(engine::Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0)
        return ScreenShape::PortraitPhone;
    // The widest shapes are tested first, so each later test need not exclude them. 1080 x 1920
    // gives 0.5625, between 9/17 (about 0.529) and 0.6: a portrait phone. 1080 x 2400 gives 0.45,
    // a tall phone, and 1536 x 2048 gives 0.75, a tablet.
    const float aspect = pixels.x / pixels.y;
    if (aspect >= 1)
        return ScreenShape::Landscape;
    if (aspect > 0.6f)
        return ScreenShape::TabletPortrait;
    if (aspect < 9.0f / 17)
        return ScreenShape::TallPhone;
    return ScreenShape::PortraitPhone;
}

CanvasFit CanvasFitFor(ScreenShape shape) {
    switch (shape) {
    case ScreenShape::PortraitPhone:
    case ScreenShape::TallPhone:
        return {{1080, 1920}, 0};
    case ScreenShape::TabletPortrait:
        return {{1080, 1920}, 1};
    case ScreenShape::Landscape:
        return {{1920, 1080}, 1};
    }
    return {};
}

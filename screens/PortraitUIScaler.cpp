/*
 * Fits the element once, at start; a later change of the screen size is not followed here.
 */
#include "screens/PortraitUIScaler.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

#include <algorithm>

engine::Vec2 PortraitUIScaler::FitSize(engine::Vec2 screen, engine::Vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0)
        return {0, 0};
    // The tighter side decides: a 1080 x 2400 screen with a 1080 x 1920 reference gives min(1,
    // 1.25) = 1, so 1080 x 1920.
    const float scale = std::min(screen.x / reference.x, screen.y / reference.y);
    return reference * scale;
}

void PortraitUIScaler::start() {
    engine::Object* element = uiElement.get();
    if (!element)
        return;
    const engine::Vec2 pixels = FitSize(engine().screenSize(), referenceResolution);
    element->setSize(pixels * (1 / engine().canvasScale()));
}

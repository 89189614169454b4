#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/WeakRef.h"

namespace engine {
class Object;
}

// Sizes one element to the largest rectangle of the reference aspect that fits the screen, when it starts.
// The fit is worked out in screen pixels and the element is given that size in canvas units, so on screen it
// covers exactly the fitted pixels.
class PortraitUIScaler : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<engine::Object> uiElement;
    engine::Vec2 referenceResolution{1080, 1920};

    // The fitted size in pixels: s x `reference` with s = min(width / reference x, height / reference y) of
    // `screen`.
    static engine::Vec2 FitSize(engine::Vec2 screen, engine::Vec2 reference);

protected:
    void start() override;
};

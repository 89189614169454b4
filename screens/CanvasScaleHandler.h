#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

// Fits the canvas to the screen's shape (see `CanvasFitFor`): it sits beside the canvas scaler it
// sets, sets it when it wakes and again whenever the screen's size changes (a resized window, a
// turned phone).
class CanvasScaleHandler : public engine::Component {
protected:
    void awake() override;
    void update() override;
    bool needsFrames() const override { return false; }

private:
    void fit();
    engine::Vec2 fittedScreen_{0, 0};
};

/*
 * Keeps the canvas scaler matched to the screen by comparing the current size with the last one
 * fitted and running fit when they differ.
 */
#include "screens/CanvasScaleHandler.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/ui/CanvasScaler.h"
#include "screens/ScreenShape.h"

#include <fmt/format.h>

void CanvasScaleHandler::awake() {
    fit();
}

void CanvasScaleHandler::update() {
    if (engine().screenSize() != fittedScreen_)
        fit();
}

void CanvasScaleHandler::fit() {
    // Recorded before the early return below, so an object without a scaler logs the shape once
    // per size instead of on every update.
    fittedScreen_ = engine().screenSize();
    const ScreenShape shape = ScreenShapeFor(fittedScreen_);
    engine::Log::info(
        fmt::format("ScreenShape::{} {}x{}", ScreenShapeName(shape), fittedScreen_.x, fittedScreen_.y));
    auto* scaler = object().getComponent<engine::CanvasScaler>();
    if (!scaler)
        return;
    const CanvasFit fitted = CanvasFitFor(shape);
    scaler->referenceResolution = fitted.reference;
    // Handed to the engine at once, so that what lays out in this frame sees the new canvas.
    scaler->setMatchWidthOrHeight(fitted.matchWidthOrHeight);
    engine().setCanvasScaler(fitted.reference, fitted.matchWidthOrHeight);
}

/*
 * Hands the reference resolution and match weight to the engine on enable, and again when the
 * weight changes.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/engine/Engine.h"

#include <algorithm>

namespace engine {

void CanvasScaler::setMatchWidthOrHeight(float weight) {
    matchWidthOrHeight = std::clamp(weight, 0.0f, 1.0f);
    if (isActiveAndEnabled())
        engine().setCanvasScaler(referenceResolution, matchWidthOrHeight);
}

void CanvasScaler::onEnable() {
    engine().setCanvasScaler(referenceResolution, matchWidthOrHeight);
}

void CanvasScaler::update() {
    // Catches a weight assigned straight to the field, which bypasses the setter.
    if (engine().matchWidthOrHeight() != matchWidthOrHeight)
        engine().setCanvasScaler(referenceResolution, matchWidthOrHeight);
}

} // namespace engine

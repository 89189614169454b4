/*
 * Measures the screen in awake and sets the matching weight on the canvas scaler of the same
 * object, if it has one.
 */
#include "screens/CanvasScaleHandler.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <fmt/format.h>

float CanvasScaleHandler::MatchWeightFor(float aspect) {
    return aspect < 1.75f ? 0.5f : 0.0f;
}

void CanvasScaleHandler::awake() {
    const engine::Vec2 screen = engine().screenSize();
    // Orientation does not matter: 1920x1080 and 1080x1920 both give about 1.78, hence weight 0.
    const float aspect = std::max(screen.x, screen.y) / std::min(screen.x, screen.y);
    engine::Log::info(fmt::format("ScreenAspect::{}", aspect));
    if (auto* scaler = object().getComponent<engine::CanvasScaler>())
        scaler->setMatchWidthOrHeight(MatchWeightFor(aspect));
}

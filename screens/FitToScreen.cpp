#include "screens/FitToScreen.h"

#include "platform/ads/HouseBannerStrip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <limits>

using engine::Vec2;

void FitToScreen::onEnable() {
    fit();
}

void FitToScreen::update() {
    if (engine().canvasSize() != fittedFor_)
        fit();
}

void FitToScreen::fit() {
    const Vec2 canvas = engine().canvasSize();
    fittedFor_ = canvas;
    // The panels' extent in the layer, as authored (centre-anchored children).
    constexpr float none = std::numeric_limits<float>::max();
    Vec2 low{none, none};
    Vec2 high{-none, -none};
    for (const auto& child : object().children()) {
        const auto* picture = child->getComponent<engine::Image>();
        if (!picture || !picture->blocksTaps)
            continue;
        const engine::RectTransform& rect = child->rect();
        low.x = std::min(low.x, rect.anchoredPosition.x - rect.sizeDelta.x / 2);
        low.y = std::min(low.y, rect.anchoredPosition.y - rect.sizeDelta.y / 2);
        high.x = std::max(high.x, rect.anchoredPosition.x + rect.sizeDelta.x / 2);
        high.y = std::max(high.y, rect.anchoredPosition.y + rect.sizeDelta.y / 2);
    }
    // The room: the canvas less the margin, and less the advert banner's strip at the bottom.
    const float bottom = -canvas.y / 2 + engine::HouseBannerStrip::height + margin;
    const float top = canvas.y / 2 - margin;
    const float side = canvas.x / 2 - margin;
    const bool fits = low.x == none || (low.x >= -side && high.x <= side && low.y >= bottom && high.y <= top);
    scale_ = 1;
    Vec2 shift{0, 0};
    if (!fits) {
        scale_ = std::min({1.0f, 2 * side / (high.x - low.x), (top - bottom) / (high.y - low.y)});
        // The panels' middle on the room's middle.
        shift = Vec2{0, (top + bottom) / 2} - Vec2{(low.x + high.x) / 2, (low.y + high.y) / 2} * scale_;
        shift.x = 0;
    }
    engine::RectTransform& layer = object().rect();
    if (fits) {
        layer.anchorMin = {0, 0};
        layer.anchorMax = {1, 1};
        layer.sizeDelta = {0, 0};
    } else {
        // As large as the screen once scaled, wherever its middle went: the shade covers it all.
        layer.anchorMin = {0.5f, 0.5f};
        layer.anchorMax = {0.5f, 0.5f};
        layer.sizeDelta = (canvas + Vec2{0, 2 * std::abs(shift.y)}) * (1 / scale_);
    }
    layer.anchoredPosition = shift;
    object().setLocalScale({scale_, scale_, 1});
}

#include "screens/FitToScreen.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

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
    // The panels' reach from the layer's centre, as authored (centre-anchored children).
    Vec2 reach{0, 0};
    for (const auto& child : object().children()) {
        const auto* picture = child->getComponent<engine::Image>();
        if (!picture || !picture->blocksTaps)
            continue;
        const engine::RectTransform& rect = child->rect();
        reach.x = std::max(reach.x, std::abs(rect.anchoredPosition.x) + rect.sizeDelta.x / 2);
        reach.y = std::max(reach.y, std::abs(rect.anchoredPosition.y) + rect.sizeDelta.y / 2);
    }
    scale_ = 1;
    if (reach.x > 0 && reach.y > 0)
        scale_ = std::min({1.0f, (canvas.x / 2 - margin) / reach.x, (canvas.y / 2 - margin) / reach.y});
    engine::RectTransform& layer = object().rect();
    if (scale_ >= 1) {
        layer.anchorMin = {0, 0};
        layer.anchorMax = {1, 1};
        layer.sizeDelta = {0, 0};
    } else {
        // As large as the screen once scaled: the shade still covers all of it.
        layer.anchorMin = {0.5f, 0.5f};
        layer.anchorMax = {0.5f, 0.5f};
        layer.sizeDelta = canvas * (1 / scale_);
    }
    layer.anchoredPosition = {0, 0};
    object().setLocalScale({scale_, scale_, 1});
}

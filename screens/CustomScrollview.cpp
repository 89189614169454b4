/*
 * Pulls horizontally scrolled content towards its nearer end during a drag. The drag handlers set
 * the flag that update checks, and update picks the end afresh each time, so the target can switch
 * in mid-drag.
 */
#include "screens/CustomScrollview.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

void CustomScrollview::start() {
    engine::Object* moved = content.get();
    if (!moved)
        return;
    targetPosition = moved->anchoredPosition();
    tween::moveTo(*moved, {0, 0, 0}, 1.5f).setDelay(4);
}

void CustomScrollview::OnDragBegin() {
    isDragging = true;
}

void CustomScrollview::OnDragEnd() {
    isDragging = false;
}

void CustomScrollview::update() {
    engine::Object* moved = content.get();
    engine::ScrollView* view = scrollRect.get();
    if (!isDragging || !moved || !view)
        return;
    // Without a viewport of its own, the scroll view's object gives the visible width.
    const engine::Object* viewport = view->viewport ? view->viewport.get() : &view->object();
    // The right end puts the content's right edge on the viewport's right edge.
    const float rightEnd = -(moved->size().x - viewport->size().x);
    // Content 2000 wide in a viewport of 1080 has its right end at x -920.
    targetPosition.x = view->horizontalNormalizedPosition() < 0.5f ? 0 : rightEnd;
    targetPosition.y = moved->anchoredPosition().y;
    // At 60 frames a second the pull is about 0.08; from 0.2 s a frame it is capped at 1, so the
    // content cannot overshoot.
    const float pull = std::clamp(static_cast<float>(engine().time().deltaTime) * 5, 0.0f, 1.0f);
    const engine::Vec2 at = moved->anchoredPosition();
    moved->setAnchoredPosition(at + (targetPosition - at) * pull);
}

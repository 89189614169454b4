/*
 * Scrolls by moving the content's anchored position and works out the normalised position afresh
 * from the two world rectangles, so no scroll value is stored that could go stale. An unset
 * viewport means the component's own object, and unset content makes the moves do nothing.
 */
#include "platform/ui/ScrollView.h"

#include "platform/engine/Object.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

// The content's left edge relative to the viewport's left edge, in canvas units (0 or less).
float ScrollView::contentLeftOffset() const {
    Object* contentObject = content.get();
    Object* viewportObject = viewport.get() ? viewport.get() : &object();
    if (!contentObject)
        return 0;
    return contentObject->worldRect().x - viewportObject->worldRect().x;
}

float ScrollView::scrollRange() const {
    Object* contentObject = content.get();
    Object* viewportObject = viewport.get() ? viewport.get() : &object();
    if (!contentObject)
        return 0;
    return std::max(0.0f, contentObject->worldRect().width - viewportObject->worldRect().width);
}

float ScrollView::horizontalNormalizedPosition() const {
    float range = scrollRange();
    if (range <= 0)
        return 0;
    // The offset runs from 0 down to -range, hence the minus sign: content 1000 wide in a viewport
    // of 400 has a range of 600, and an offset of -150 gives 0.25.
    return -contentLeftOffset() / range;
}

void ScrollView::setHorizontalNormalizedPosition(float position) {
    Object* contentObject = content.get();
    if (!contentObject)
        return;
    float range = scrollRange();
    float wanted = -std::clamp(position, 0.0f, 1.0f) * range;
    float shift = wanted - contentLeftOffset();
    // The shift is measured between world rectangles, while the anchored position lies in the
    // parent's scaled space. Under a parent scale of 2, a shift of 10 becomes 5; a scale of 0
    // leaves the content where it is.
    float scale = contentObject->parent() ? contentObject->parent()->lossyScale().x : 1;
    Vec2 anchored = contentObject->anchoredPosition();
    contentObject->setAnchoredPosition({anchored.x + (scale == 0 ? 0 : shift / scale), anchored.y});
}

void ScrollView::beginDrag() {
    dragging_ = true;
    if (onBeginDrag)
        onBeginDrag();
}

void ScrollView::drag(Vec2 delta) {
    Object* contentObject = content.get();
    if (!contentObject || !horizontal)
        return;
    float scale = contentObject->parent() ? contentObject->parent()->lossyScale().x : 1;
    Vec2 anchored = contentObject->anchoredPosition();
    contentObject->setAnchoredPosition({anchored.x + (scale == 0 ? 0 : delta.x / scale), anchored.y});
    if (clamped) {
        float position = horizontalNormalizedPosition();
        // The setter does the clamping, so an overshoot of 1.2 lands on 1.
        if (position < 0 || position > 1)
            setHorizontalNormalizedPosition(position);
    }
}

void ScrollView::endDrag() {
    // Cleared before the callback, so a handler that asks dragging() gets false.
    dragging_ = false;
    if (onEndDrag)
        onEndDrag();
}

nlohmann::json ScrollView::inspect() const {
    return {{"horizontalNormalizedPosition", horizontalNormalizedPosition()}, {"dragging", dragging_}};
}

} // namespace engine

/*
 * Lays the list out afresh on every update, so it needs no notice when children appear, vanish or
 * change order. Each pass places the shown children, sizes the content to the lines they fill and
 * sets the scroll offset again, which pulls it back into a range that may have shrunk. Dragging
 * goes through the same setter and so obeys the same limits.
 */
#include "progression/ScrollList.h"

#include "platform/engine/Object.h"

#include <algorithm>
#include <nlohmann/json.hpp>

void ScrollList::onEnable() {
    rebuildLayout();
    setScrollOffset(0);
}

void ScrollList::update() {
    rebuildLayout();
}

void ScrollList::rebuildLayout() {
    engine::Object* list = content.get();
    if (!list)
        return;
    // At least one column, as the count is used as a divisor below.
    const int perLine = std::max(1, columns);
    const float pitchX = cellSize.x + spacing.x;
    const float pitchY = cellSize.y + spacing.y;
    // Centres a full line: 3 columns at a pitch of 110 start at -110, 0 and 110.
    const float firstX = -pitchX * static_cast<float>(perLine - 1) / 2;
    int placed = 0;
    for (const auto& child : list->children()) {
        // Skipped children do not raise `placed`, so they leave no gap.
        if (!child->activeSelf() || child->destroyPending())
            continue;
        const int line = placed / perLine;
        const int column = placed % perLine;
        engine::RectTransform& rect = child->rect();
        rect.anchorMin = {0.5f, 1};
        rect.anchorMax = {0.5f, 1};
        rect.pivot = {0.5f, 0.5f};
        rect.anchoredPosition = {firstX + pitchX * static_cast<float>(column),
                                 -(paddingTop + pitchY * static_cast<float>(line) + cellSize.y / 2)};
        ++placed;
    }
    // Rounds up: 7 children in 3 columns take (7 + 2) / 3 = 3 lines. The spacing after the last
    // line is taken off the height.
    const int lines = (placed + perLine - 1) / perLine;
    const float height =
        paddingTop + paddingBottom + (lines > 0 ? pitchY * static_cast<float>(lines) - spacing.y : 0);

    engine::RectTransform& listRect = list->rect();
    listRect.anchorMin = {0.5f, 1};
    listRect.anchorMax = {0.5f, 1};
    listRect.pivot = {0.5f, 1};
    list->setSize({list->size().x, height});
    // A list that got shorter keeps its end at the viewport's bottom edge.
    setScrollOffset(scrollOffset());
}

float ScrollList::scrollOffset() const {
    const engine::Object* list = content.get();
    return list ? list->anchoredPosition().y : 0;
}

float ScrollList::maxScrollOffset() const {
    const engine::Object* list = content.get();
    if (!list)
        return 0;
    const engine::Object* view = viewport.get() ? viewport.get() : &object();
    return std::max(0.0f, list->size().y - view->size().y);
}

void ScrollList::setScrollOffset(float offset) {
    engine::Object* list = content.get();
    if (!list)
        return;
    const float wanted = clamped ? std::clamp(offset, 0.0f, maxScrollOffset()) : offset;
    list->setAnchoredPosition({list->anchoredPosition().x, wanted});
}

void ScrollList::drag(engine::Vec2 delta) {
    // Canvas y grows upwards: dragging up moves the content up, further down the list. The
    // delta is in canvas units; the content moves in its parent's (possibly scaled) units.
    const engine::Object* list = content.get();
    const float scale = list && list->parent() ? list->parent()->lossyScale().y : 1;
    // A drag of 10 under a parent scale of 0.5 moves the content by 20; a zero scale would divide
    // by zero.
    if (scale != 0)
        setScrollOffset(scrollOffset() + delta.y / scale);
}

nlohmann::json ScrollList::inspect() const {
    return {
        {"scrollOffset", scrollOffset()}, {"maxScrollOffset", maxScrollOffset()}, {"dragging", dragging()}};
}

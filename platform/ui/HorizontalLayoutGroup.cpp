/*
 * Lays out the active children in two passes: the first totals scaled widths, spacing and padding,
 * the second pins and places each child.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/engine/Object.h"

namespace engine {

void HorizontalLayoutGroup::rebuildLayout() {
    Object& container = object();
    float contentWidth = paddingLeft + paddingRight;
    int placed = 0;
    for (const auto& child : container.children()) {
        if (!child->activeSelf())
            continue;
        contentWidth += child->size().x * child->localScale().x + (placed > 0 ? spacing : 0);
        ++placed;
    }
    if (fitWidthToChildren)
        container.setSize({contentWidth, container.size().y});

    // Children are pinned to the container's left edge and vertical centre.
    float x = paddingLeft;
    placed = 0;
    for (const auto& child : container.children()) {
        if (!child->activeSelf())
            continue;
        if (placed > 0)
            x += spacing;
        RectTransform& rect = child->rect();
        // Read before the anchors change; with both anchors on one point, `sizeDelta` carries the
        // full size.
        Vec2 size = child->size();
        float width = size.x * child->localScale().x;
        rect.anchorMin = {0, 0.5f};
        rect.anchorMax = {0, 0.5f};
        rect.sizeDelta = size;
        // The position is that of the pivot: at x 20, a child 100 wide, scaled by 0.5 with pivot
        // 0.5, goes to 45 and spans 20 to 70.
        rect.anchoredPosition = {x + rect.pivot.x * width,
                                 (rect.pivot.y - 0.5f) * size.y * child->localScale().y};
        x += width;
        ++placed;
    }
}

} // namespace engine

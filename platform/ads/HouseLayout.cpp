/*
 * Makes a named child pinned to a single anchor point of its parent.
 */
#include "platform/ads/HouseLayout.h"

#include "platform/engine/Object.h"

namespace engine::house {

Object& place(Object& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    Object& object = parent.createChild(std::move(name));
    object.rect().anchorMin = anchor;
    // With both anchors equal, `sizeDelta` is the object's full size, whatever the parent's size.
    object.rect().anchorMax = anchor;
    object.rect().pivot = pivot;
    object.rect().anchoredPosition = position;
    object.rect().sizeDelta = size;
    return object;
}

} // namespace engine::house

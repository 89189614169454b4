#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/WeakRef.h"

namespace engine {
class Object;
class ScrollView;
} // namespace engine

// A horizontal scroll view with two resting places, its two ends. While the player drags, the content is
// pulled towards the end nearer the current position, a fraction of the remaining way each frame (the frame
// time times 5); released, it stays where it is. When it starts, the content glides to local (0, 0) over 1.5
// s after 4 s. The content is anchored and pivoted at the middle of the viewport's left edge, which is also
// the viewport's pivot, so that anchored and local x 0 both show the content's left end.
class CustomScrollview : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<engine::ScrollView> scrollRect;
    engine::WeakRef<engine::Object> content;

    engine::Vec2 targetPosition{};
    bool isDragging = false;

    // Bound to the scroll view's drag start and drag end when the screen is authored.
    void OnDragBegin();
    void OnDragEnd();

protected:
    void start() override;
    void update() override;
    bool needsFrames() const override { return isDragging; }
};

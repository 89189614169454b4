#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

// Scales its object uniformly so that its rectangle fits inside its parent's, never above its
// authored size (scale 1). It follows the object and the parent from frame to frame, so a row that
// grows as entries arrive, or a smaller screen, shrinks it rather than letting it spill over its
// neighbours. A row laid out by a horizontal layout group on the same object is laid out before it
// is measured.
class FitInsideParent : public engine::Component {
public:
    // The uniform scale at which `size` fits inside `room`: at most 1, and 1 for an empty size.
    static float ScaleToFit(engine::Vec2 size, engine::Vec2 room);

protected:
    void update() override;
    // Follows the parent's size, which only another frame's work can change.
    bool needsFrames() const override { return false; }
};

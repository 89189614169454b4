#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

namespace engine {
class Object;
}

// Keeps `viewport`, the viewport of a horizontal scroll view, as wide as the view's `content` but
// no wider than `maxWidth`: a short row shows whole and takes only its own room in the layout
// around it, a long one scrolls inside `maxWidth`. It follows the content from frame to frame, as
// entries arrive, laying the content out first when a horizontal layout group places its entries.
// Put it on the row that holds the viewport, before that row's own fitting, so that the row is
// measured with the viewport's new width in the same frame.
class FitViewportToContent : public engine::Component {
public:
    engine::WeakRef<engine::Object> viewport;
    engine::WeakRef<engine::Object> content;
    float maxWidth = 0;

protected:
    void update() override;
    // Follows the content, which only another frame's work (an entry arriving, a tap) changes;
    // a frame that changed the picture is followed by another, in which the fit catches up.
    bool needsFrames() const override { return false; }
};

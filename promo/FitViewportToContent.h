#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

namespace engine {
class Object;
}

// Keeps its object, the viewport of a horizontal scroll view, as wide as the view's content but no
// wider than `maxWidth`: a short row shows whole and takes only its own room in the layout around
// it, a long one scrolls inside `maxWidth`. It follows the content from frame to frame, as entries
// arrive.
class FitViewportToContent : public engine::Component {
public:
    engine::WeakRef<engine::Object> content;
    float maxWidth = 0;

protected:
    void update() override;
};

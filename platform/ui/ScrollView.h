#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/WeakRef.h"

#include <functional>

namespace engine {

class Object;

// A horizontally scrolling view: `content` moves inside `viewport` when dragged. The normalised
// position is 0 with the content's left edge at the viewport's left edge and 1 with its right
// edge at the viewport's right edge.
class ScrollView : public Component {
public:
    WeakRef<Object> content;
    WeakRef<Object> viewport;
    bool horizontal = true;
    // Keep the content within its range while dragging.
    bool clamped = true;

    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float position);
    bool dragging() const { return dragging_; }

    // Called by the engine's input phase; `delta` in canvas units.
    virtual void beginDrag();
    virtual void drag(Vec2 delta);
    virtual void endDrag();

    std::function<void()> onBeginDrag;
    std::function<void()> onEndDrag;

    nlohmann::json inspect() const override;

private:
    float scrollRange() const;
    float contentLeftOffset() const;

    bool dragging_ = false;
};

} // namespace engine

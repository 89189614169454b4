#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Places the active children left to right, `spacing` apart, inside the padding, vertically
// centred. Runs before every render and at once on `rebuildLayout()`.
class HorizontalLayoutGroup : public Component {
public:
    float spacing = 0;
    float paddingLeft = 0;
    float paddingRight = 0;
    // Grow the object's width to fit the children (a content rectangle of a scroll view).
    bool fitWidthToChildren = false;

    void rebuildLayout();
};

} // namespace engine

#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

namespace engine {

// Fits the reference canvas to the screen: the canvas scale is the screen-to-reference ratio of
// the width and of the height blended by `matchWidthOrHeight` (0 width, 1 height) on a log scale.
// Placed on a scene's root, it hands its settings to the engine while active.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    void setMatchWidthOrHeight(float weight);

protected:
    void onEnable() override;
    void update() override;
    // Reacts to a changed match weight, which only another frame's work can change.
    bool needsFrames() const override { return false; }
};

} // namespace engine

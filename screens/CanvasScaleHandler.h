#pragma once

#include "platform/engine/Component.h"

// Chooses how the UI scales by the screen's aspect (the longer side over the shorter): screens longer than
// 1.75 scale by width (match weight 0), squarer ones such as tablets blend width and height (0.5). It sits
// beside the canvas scaler it sets, and does so once, when it is created.
class CanvasScaleHandler : public engine::Component {
public:
    // The match weight for a screen of `aspect`.
    static float MatchWeightFor(float aspect);

protected:
    void awake() override;
};

#pragma once

#include "platform/engine/Component.h"

// Ramps a number linearly from `maxValue` to `minValue` over `transitionTime` seconds of game time
// and writes it to the debug log (info) every frame, as a plain number.
class ValueTransition : public engine::Component {
public:
    float minValue = 100;
    float maxValue = 200;
    float transitionTime = 3;
    float currentValue = 0;
    float transitionStartTime = 0;
    bool isTransitioning = true;

    // Runs the ramp again from `maxValue`, starting now.
    void StartTransition();

    nlohmann::json inspect() const override;

protected:
    void start() override;
    void update() override;
};

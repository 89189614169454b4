#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Multiplies the alpha of everything below it; can turn off taps and interaction for the subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksTaps = true;

    void setAlpha(float value) { alpha = value; }
    nlohmann::json inspect() const override;
};

} // namespace engine

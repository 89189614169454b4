#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

namespace engine {
class CanvasGroup;
}

// Plays an effect each time its object is shown: it pops in from nothing (ease-out-back), fades in
// and, when it has a fade-out, fades out after a hold and hides itself, so that the next show plays
// it again. A CanvasGroup on the object (added when there is none) carries the fading. A show while
// the last one still plays starts it over from the authored look.
class ShowEffect : public engine::Component {
public:
    float popSeconds = 0;
    float fadeInSeconds = 0;
    float holdSeconds = 0;
    float fadeOutSeconds = 0;
    // Grows from this fraction of its authored scale while it fades out (a burst); 1 for none.
    float growFrom = 1;

    // The scale the effect pops to and rests at: the object's own when it woke, until a layout for
    // another screen shape gives it another.
    void setRestScale(engine::Vec3 scale);

protected:
    void awake() override;
    void onEnable() override;

private:
    engine::Vec3 restScale_{1, 1, 1};
    bool restScaleSet_ = false;
    engine::CanvasGroup* group_ = nullptr;
};

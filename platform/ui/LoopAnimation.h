#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

namespace engine {

// The on/off animation of an object: a looping pulse (scale) or wobble (tilt shown as a sideways
// sway), on game time. Switching it off puts the object back to the scale and position it had.
// At rest it switches its updates off, so that a screen full of stopped animations costs nothing.
class LoopAnimation : public Component {
public:
    enum class Style { Pulse, Wobble };
    Style style = Style::Pulse;
    float period = 0.8f;     // seconds per cycle
    float amplitude = 0.08f; // fraction of the scale for a pulse, canvas units / 100 for a wobble
    // Authored; once frames run, switched only through `setPlaying`.
    bool playing = false;

    void setPlaying(bool value);
    nlohmann::json inspect() const override;

protected:
    void update() override;
    bool needsFrames() const override { return playing; }
    void onDisable() override;

private:
    void restore();

    double phase_ = 0;
    bool captured_ = false;
    Vec3 restScale_{1, 1, 1};
    Vec2 restPosition_{};
};

} // namespace engine

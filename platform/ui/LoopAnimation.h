#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

#include <functional>

namespace engine {

// The on/off animation of an object: a looping pulse (scale) or wobble (tilt shown as a sideways
// sway), on game time. Switching it off puts the object back to the scale and position it had.
// At rest it switches its updates off, so that a screen full of stopped animations costs nothing.
//
// Every loop has an end or a reason to go on: one with `cycles` plays that many cycles each time
// it is started or its object is shown, the last one dying away, and then rests; an endless one
// (`cycles` 0) plays while something the player is watching moves anyway, and `playsWhile` holds
// it still, where it is, whenever that stops (a game that pauses).
class LoopAnimation : public Component {
public:
    enum class Style { Pulse, Wobble };
    Style style = Style::Pulse;
    float period = 0.8f;     // seconds per cycle
    float amplitude = 0.08f; // fraction of the scale for a pulse, canvas units / 100 for a wobble
    int cycles = 0;          // 0: until switched off
    // When set, the animation moves only while this says so and holds still meanwhile; it is
    // asked once a frame, so it must be cheap.
    std::function<bool()> playsWhile;
    // Authored; once frames run, switched only through `setPlaying`.
    bool playing = false;

    void setPlaying(bool value);
    // Playing and not yet through its cycles.
    bool moving() const { return playing && !finished_; }
    nlohmann::json inspect() const override;

protected:
    void update() override;
    bool needsFrames() const override;
    void onEnable() override;
    void onDisable() override;

private:
    void restore();
    bool held() const;

    double phase_ = 0; // within the current cycle, 0 to 1
    int cyclesDone_ = 0;
    bool finished_ = false;
    bool captured_ = false;
    Vec3 restScale_{1, 1, 1};
    Vec2 restPosition_{};
};

} // namespace engine

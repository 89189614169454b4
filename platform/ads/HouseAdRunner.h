#pragma once

#include "platform/engine/Component.h"

#include <functional>
#include <vector>

namespace engine {

// The house provider's clock and ears, on its object under the kept root: it runs the provider's
// pending work after real (unscaled) seconds, so that adverts load, count down and close while
// the game's time stands still, and turns the app's trips to the background and back into
// app-state notifications (the window's focus alone is none).
class HouseAdRunner : public Component {
public:
    // Runs `action` on the main thread after `seconds` of real time (in a later frame).
    void after(double seconds, std::function<void()> action);
    std::size_t pendingCount() const { return pending_.size(); }

    void onApplicationPause(bool paused) override;

protected:
    void update() override;
    bool needsFrames() const override { return !pending_.empty(); }

private:
    struct Pending {
        double remaining;
        std::function<void()> action;
    };
    std::vector<Pending> pending_;
};

} // namespace engine

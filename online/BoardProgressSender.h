#pragma once

#include "platform/engine/Component.h"

#include <cstddef>

// On the game screen: while the server's daily attempt is played, hands its record so far to the
// daily board's client now and then, so that a game killed midway is ranked where it stood and
// cannot be started again. At most one record every few seconds, and only when the game moved.
class BoardProgressSender : public engine::Component {
public:
    // Seconds between two records handed over.
    static constexpr double Interval = 3.0;

    nlohmann::json inspect() const override;

protected:
    void update() override;
    // Rides on the frames the game runs anyway.
    bool needsFrames() const override { return false; }

private:
    std::size_t factsSent_ = 0;
    double sentAt_ = -Interval;
    int recordsSent_ = 0;
};

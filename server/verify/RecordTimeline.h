#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace server {

// The times in a game record that the server's own rules judge, read from its JSON. Play times
// (`time`) are seconds of the game clock since the first ball, standing still while play is
// stopped; wall times (`wallTime`) are seconds of a monotonic clock since the deal.
struct RecordTimeline {
    struct Moment {
        double play = 0;
        double wall = 0;
    };
    struct Call {
        int number = 0;
        Moment at;
    };
    struct Daub {
        int number = 0;
        double play = 0;
        bool powerup = false; // a picked number or a free daub: not a reaction to a call
    };
    // A stretch of wall-clock time in which the game clock may stand still: a pause, a powerup's
    // panel or effect, the extra-time offer; an offer's explanation lasts until the next event.
    struct Stop {
        double from = 0;
        std::optional<double> to; // none: until the next event
    };

    std::vector<Call> calls;
    std::vector<Daub> daubs;
    // Every event's moment, calls included.
    std::vector<Moment> moments;
    std::vector<Stop> stops;
    std::optional<int> submittedTotal;
    bool finished = false;

    // Throws nlohmann::json::exception when a field the rules need is missing or of another type.
    static RecordTimeline Of(const nlohmann::json& record);

    // Seconds of play from each reaction daub's call to the daub, in daub order; daubs of numbers
    // never called and powerup daubs are not reactions.
    std::vector<double> reactions() const;

    // Wall-clock and play seconds over the stretches between events (from the first call on) that
    // no stop touches: the two clocks run together there.
    struct RunningClocks {
        double wall = 0;
        double play = 0;
    };
    RunningClocks running() const;
};

} // namespace server

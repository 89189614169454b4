#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The times in a game record that the server's own rules judge, read from its JSON. Play times
// are seconds of the game clock since the first ball; wall times are seconds of a monotonic clock
// since the deal.
struct RecordTimeline {
    struct Call {
        int number = 0;
        double play = 0;
        double wall = 0;
    };
    struct Daub {
        int number = 0;
        double play = 0;
        bool powerup = false; // a picked number or a free daub: not a reaction to a call
    };

    std::vector<Call> calls;
    std::vector<Daub> daubs;
    // The last moment the record knows of, on both clocks.
    double lastPlay = 0;
    double lastWall = 0;
    // Wall-clock seconds during which the game clock stood still (pauses, panels, offers).
    double stoppedWall = 0;
    std::optional<int> submittedTotal;
    bool finished = false;

    // Throws nlohmann::json::exception when a field the rules need is missing or of another type.
    static RecordTimeline Of(const nlohmann::json& record);

    // Seconds from each reaction daub's call to the daub, in daub order; daubs of numbers never
    // called and powerup daubs are not reactions.
    std::vector<double> reactions() const;
};

} // namespace server

/*
 * Turns a record's JSON into plain lists of times and measures two things on them. Of gathers
 * calls, daubs, the moments of events and the stretches in which play may stand still, then sorts
 * the moments. reactions() pairs daubs with the calls of their numbers on the play clock;
 * running() walks neighbouring moments and relies on that sorting. Both read the timeline without
 * changing it.
 */
#include "server/verify/RecordTimeline.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace server {

namespace {

RecordTimeline::Moment momentOf(const nlohmann::json& event) {
    return {event.at("time").get<double>(), event.at("wallTime").get<double>()};
}

// A missing key and a null both mean no value; a string there throws.
std::optional<double> optionalNumber(const nlohmann::json& event, const char* key) {
    if (!event.contains(key) || event.at(key).is_null())
        return std::nullopt;
    return event.at(key).get<double>();
}

} // namespace

RecordTimeline RecordTimeline::Of(const nlohmann::json& record) {
    RecordTimeline timeline;
    for (const nlohmann::json& call : record.at("calls")) {
        timeline.calls.push_back({call.at("number").get<int>(), momentOf(call)});
        timeline.moments.push_back(momentOf(call));
    }
    for (const nlohmann::json& daub : record.at("daubs")) {
        const std::string verdict = daub.at("verdict").get<std::string>();
        timeline.daubs.push_back({daub.at("number").get<int>(), daub.at("time").get<double>(),
                                  daub.at("picked").get<bool>() || verdict == "picked" || verdict == "free"});
        timeline.moments.push_back(momentOf(daub));
    }
    // Unlike calls and daubs, which must be present, a missing list here counts as empty.
    for (const char* list : {"claims", "powerups", "offers", "panels", "pauses"})
        for (const nlohmann::json& event : record.value(list, nlohmann::json::array()))
            timeline.moments.push_back(momentOf(event));
    for (const nlohmann::json& pause : record.value("pauses", nlohmann::json::array())) {
        const double from = pause.at("wallTime").get<double>();
        const double seconds = pause.at("seconds").get<double>();
        // 0 s: still open, or the game ended under it.
        timeline.stops.push_back({from, seconds > 0 ? std::optional<double>(from + seconds) : std::nullopt});
    }
    for (const char* list : {"powerups", "panels"})
        for (const nlohmann::json& event : record.value(list, nlohmann::json::array()))
            timeline.stops.push_back({event.at("wallTime").get<double>(), optionalNumber(event, "until")});
    for (const nlohmann::json& offer : record.value("offers", nlohmann::json::array()))
        timeline.stops.push_back({offer.at("wallTime").get<double>(), std::nullopt});
    if (const auto offer = record.find("extraTimeOffer"); offer != record.end() && offer->is_object()) {
        timeline.moments.push_back(momentOf(*offer));
        const double answered = offer->at("answeredWallTime").get<double>();
        timeline.stops.push_back({offer->at("wallTime").get<double>(),
                                  answered > 0 ? std::optional<double>(answered) : std::nullopt});
        // The answer is a moment of its own, so the stretch after it can count as running again.
        if (answered > 0)
            timeline.moments.push_back({offer->at("answeredAt").get<double>(), answered});
    }
    // The moments were added list by list; running() needs neighbours in wall-clock order.
    std::sort(timeline.moments.begin(), timeline.moments.end(),
              [](const Moment& a, const Moment& b) { return a.wall < b.wall; });
    // A missing or non-integer total leaves submittedTotal empty instead of throwing.
    if (const auto total = record.find("total"); total != record.end() && total->is_number_integer())
        timeline.submittedTotal = total->get<int>();
    timeline.finished = record.at("finished").get<bool>();
    return timeline;
}

std::vector<double> RecordTimeline::reactions() const {
    std::map<int, double> calledAt;
    for (const Call& call : calls)
        calledAt.try_emplace(call.number, call.at.play);
    std::vector<double> seconds;
    for (const Daub& daub : daubs) {
        const auto found = calledAt.find(daub.number);
        // A daub timed before its call is left out, so no reaction is negative. A number called at
        // 4.0 and daubed at 5.5 gives 1.5.
        if (!daub.powerup && found != calledAt.end() && daub.play >= found->second)
            seconds.push_back(daub.play - found->second);
    }
    return seconds;
}

RecordTimeline::RunningClocks RecordTimeline::running() const {
    RunningClocks clocks;
    if (calls.empty())
        return clocks;
    const double start = calls.front().at.wall;
    for (std::size_t i = 1; i < moments.size(); ++i) {
        const Moment& from = moments[i - 1];
        const Moment& to = moments[i];
        if (from.wall < start)
            continue;
        // A stop with an end touches the stretches it overlaps; one that lasts until the next event
        // covers the stretch it begins in.
        const bool stopped = std::any_of(stops.begin(), stops.end(), [&](const Stop& stop) {
            // With events at 10, 14 and 20, a stop from 12 to 15 touches both stretches, while one
            // ending exactly at 14 leaves 14 to 20 alone. A stop without an end that begins at 14
            // covers 14 to 20, not 10 to 14.
            if (stop.to)
                return stop.from<to.wall&& * stop.to> from.wall;
            return stop.from >= from.wall && stop.from < to.wall;
        });
        // The whole stretch is dropped, even a part in which play ran, as no event inside it tells
        // the play time where the stop began or ended.
        if (stopped)
            continue;
        clocks.wall += to.wall - from.wall;
        clocks.play += to.play - from.play;
    }
    return clocks;
}

} // namespace server

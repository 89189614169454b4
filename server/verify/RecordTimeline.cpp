#include "server/verify/RecordTimeline.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace server {

namespace {

// Widens the record's last moment to an event's times.
void reach(RecordTimeline& timeline, const nlohmann::json& event) {
    timeline.lastPlay = std::max(timeline.lastPlay, event.at("time").get<double>());
    timeline.lastWall = std::max(timeline.lastWall, event.at("wall").get<double>());
}

} // namespace

RecordTimeline RecordTimeline::Of(const nlohmann::json& record) {
    RecordTimeline timeline;
    for (const nlohmann::json& call : record.at("calls")) {
        timeline.calls.push_back(
            {call.at("number").get<int>(), call.at("time").get<double>(), call.at("wall").get<double>()});
        reach(timeline, call);
    }
    for (const nlohmann::json& daub : record.at("daubs")) {
        const std::string verdict = daub.value("verdict", "");
        timeline.daubs.push_back({daub.at("number").get<int>(), daub.at("time").get<double>(),
                                  daub.value("picked", false) || verdict == "picked" || verdict == "free"});
        reach(timeline, daub);
    }
    for (const char* list : {"claims", "powerups", "pauses"})
        if (record.contains(list))
            for (const nlohmann::json& event : record.at(list))
                reach(timeline, event);
    if (record.contains("pauses"))
        for (const nlohmann::json& pause : record.at("pauses"))
            timeline.stoppedWall += pause.at("wallSeconds").get<double>();
    if (record.contains("end") && record.at("end").is_object())
        reach(timeline, record.at("end"));
    if (record.contains("total") && record.at("total").is_number_integer())
        timeline.submittedTotal = record.at("total").get<int>();
    timeline.finished = record.value("finished", false);
    return timeline;
}

std::vector<double> RecordTimeline::reactions() const {
    std::map<int, double> calledAt;
    for (const Call& call : calls)
        calledAt.try_emplace(call.number, call.play);
    std::vector<double> seconds;
    for (const Daub& daub : daubs) {
        const auto found = calledAt.find(daub.number);
        if (!daub.powerup && found != calledAt.end() && daub.play >= found->second)
            seconds.push_back(daub.play - found->second);
    }
    return seconds;
}

} // namespace server

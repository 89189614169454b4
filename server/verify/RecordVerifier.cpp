/*
 * Weighs a submitted daily record against its attempt and collects the reasons to refuse it. The
 * checks add to one Judgement and carry on, so a player sees several reasons together; unreadable
 * event times end it early. RecordTimeline supplies the times, the injected replay supplies the
 * broken rules and the true total. Acceptance is simply an empty reasons list, and flags are
 * worked out after that, for accepted records.
 */
#include "server/verify/RecordVerifier.h"

#include "server/verify/RecordTimeline.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace server {

namespace {

// The sample standard deviation: over a few daubs the population's would read too even.
double spread(const std::vector<double>& values) {
    // Values 0.7, 0.8 and 0.9 have mean 0.8 and squares adding to 0.02; divided by 2 that is 0.01,
    // so the spread is 0.1.
    double mean = 0;
    for (double value : values)
        mean += value;
    mean /= static_cast<double>(values.size());
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    // Dividing by n - 1 needs at least two values; judge asks from EvenSpreadDaubs up.
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// The new record carries on from the last accepted one: the same calls and daubs, then more.
bool continues(const nlohmann::json& record, const nlohmann::json& previous) {
    for (const char* list : {"calls", "daubs", "claims"}) {
        const nlohmann::json& before = previous.at(list);
        const nlohmann::json& now = record.at(list);
        // Equal lengths pass, so the same record sent twice still continues itself. The test also
        // keeps now[i] below within its list.
        if (now.size() < before.size())
            return false;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (now[i] != before[i])
                return false;
    }
    return true;
}

} // namespace

RecordVerifier::Judgement RecordVerifier::judge(const nlohmann::json& record, const Attempt& attempt,
                                                std::int64_t nowMs,
                                                const std::optional<nlohmann::json>& previous) const {
    Judgement judgement;
    // Code and reason are pushed together, so entry i of one list belongs to entry i of the other.
    const auto refuse = [&](std::string code, std::string reason) {
        judgement.reasonCodes.push_back(std::move(code));
        judgement.verdict.reasons.push_back(std::move(reason));
    };

    // A record arriving exactly at expiresAtMs is still in time.
    if (nowMs > attempt.expiresAtMs)
        refuse("expired", "The attempt had expired when this record arrived.");
    if (record.contains("attemptId") && record.at("attemptId") != attempt.id)
        refuse("other-attempt", "The record is of another attempt.");
    if (record.value("seed", std::uint64_t{0}) != attempt.seed || record.value("mode", "") != attempt.mode)
        refuse("deal", "The record is not of today's deal.");
    if (previous && !continues(record, *previous))
        refuse("second-attempt", "The record starts the day's game again: only the first attempt counts.");

    RecordTimeline timeline;
    try {
        timeline = RecordTimeline::Of(record);
    } catch (const nlohmann::json::exception&) {
        refuse("malformed", "The record is missing the times of its events.");
        return judgement;
    }
    judgement.finished = timeline.finished;

    const ReplayReport report = replay_.replay(record);
    for (const ReplayReport::Broken& broken : report.broken)
        refuse(broken.rule, broken.reason);
    // The replay may have reported the total itself; this keeps the mismatch from being told
    // twice.
    const bool replayFoundTotal =
        std::any_of(report.broken.begin(), report.broken.end(),
                    [](const ReplayReport::Broken& broken) { return broken.rule == "total"; });
    // An unfinished game may leave its total out, but a total that is given is compared either
    // way.
    if (!timeline.submittedTotal) {
        if (timeline.finished)
            refuse("total", "The record gives no total.");
    } else if (*timeline.submittedTotal != report.total && !replayFoundTotal)
        refuse("total", fmt::format("The record's total is {}, but its game comes to {}.",
                                    *timeline.submittedTotal, report.total));

    const std::vector<double> reactions = timeline.reactions();
    for (double seconds : reactions)
        if (seconds < FastestReaction) {
            refuse("reaction",
                   fmt::format("A daub came {:.3f} s after its call: faster than anyone reacts.", seconds));
            // One reason is enough, however many daubs were too fast.
            break;
        }

    const RecordTimeline::RunningClocks clocks = timeline.running();
    // With 100 s of play the tolerance is 3 s: 98 s on the wall clock passes, 96 s is refused.
    // Without play time the tolerance would be 0, so the check is skipped.
    if (clocks.play > 0 && std::abs(clocks.wall - clocks.play) > ClockTolerance * clocks.play)
        refuse("clock",
               fmt::format("The game's clock ran {:.1f} s while {:.1f} s passed outside pauses: the clocks "
                           "disagree.",
                           clocks.play, clocks.wall));

    judgement.verdict.accepted = judgement.verdict.reasons.empty();
    // The score is the replay's total, not the submitted one, and is filled in for refused records
    // too.
    judgement.verdict.score = report.total;
    if (!judgement.verdict.accepted)
        return judgement;
    // Reactions under FastestReaction were refused above, so this counts those from 0.15 s to just
    // under 0.25 s. Three pass, a fourth raises the flag.
    const auto quick = std::count_if(reactions.begin(), reactions.end(),
                                     [](double seconds) { return seconds < QuickReaction; });
    if (quick > QuickReactionsAllowed)
        judgement.verdict.flags.push_back("quick-reactions");
    // The count is tested first, so spread does not run on too few values.
    if (static_cast<int>(reactions.size()) >= EvenSpreadDaubs && spread(reactions) < EvenSpread)
        judgement.verdict.flags.push_back("even-reactions");
    return judgement;
}

} // namespace server

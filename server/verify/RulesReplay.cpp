/*
 * Turns a JSON record into the rules library's GameRecord, replays it there and translates the
 * outcome into the server's ReplayReport. Broken rules become a code plus a sentence for the
 * player, and the replay's total goes along with them. JSON that cannot be read becomes a broken
 * rule as well, so RecordVerifier handles it like the others.
 */
#include "server/verify/RulesReplay.h"

#include "rules/GameRecord.h"
#include "rules/Replay.h"
#include "rules/RulesVersion.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace server {

namespace {

// What each broken rule means, in the words a player reads beside the replay's own detail.
std::string_view plainWords(BrokenRuleKind kind) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new kind that lacks its words.
    switch (kind) {
    case BrokenRuleKind::Deal:
        return "The cards or the ball order are not today's deal";
    case BrokenRuleKind::CallOrder:
        return "A ball was called out of today's order";
    case BrokenRuleKind::CallSchedule:
        return "A ball was called off the ball schedule";
    case BrokenRuleKind::DaubBeforeCall:
        return "A number was daubed before it was called";
    case BrokenRuleKind::DaubNotOnCard:
        return "A number was daubed that is not on the card";
    case BrokenRuleKind::DaubVerdict:
        return "A daub was scored otherwise than the rules score it";
    case BrokenRuleKind::PickOutsidePanel:
        return "An extra ball was picked outside its four numbers";
    case BrokenRuleKind::Offer:
        return "A powerup was used or offered that the game did not give";
    case BrokenRuleKind::ClaimVerdict:
        return "A bingo claim was judged otherwise than the rules judge it";
    case BrokenRuleKind::Total:
        return "The score does not follow from the game's events";
    case BrokenRuleKind::NotReplayable:
        return "The record is of an older kind that cannot be checked";
    }
    // Reached for a value that matches no case, so the caller still has a sentence to show.
    return "The record breaks a rule";
}

} // namespace

ReplayReport RulesReplay::replay(const nlohmann::json& record) const {
    GameRecord game;
    try {
        game = RecordFromJson(record);
    } catch (const nlohmann::json::exception& error) {
        // Total 0 and a single broken rule; the parser's own message becomes part of the reason.
        return {0, {{"malformed", fmt::format("The record cannot be read: {}", error.what())}}};
    }
    const ReplayResult result = Replay(game);
    ReplayReport report;
    // Set even when rules were broken, because RecordVerifier compares the submitted total with
    // it.
    report.total = result.total();
    // The rule's name serves as the reason code, and RecordVerifier looks for "total" among these
    // codes. The detail follows the plain words in brackets, before the full stop.
    for (const BrokenRule& rule : result.broken)
        report.broken.push_back({std::string(BrokenRuleName(rule.kind)),
                                 fmt::format("{} ({}).", plainWords(rule.kind), rule.detail)});
    return report;
}

std::string RulesReplay::rulesVersion() const {
    return std::string(RulesVersion);
}

} // namespace server

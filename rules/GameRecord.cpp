/*
 * Turns a game's record into JSON and back, and derives its statistics from the event lists.
 * RecordJson writes each list through the RecordEntryJson overload for its element type;
 * RecordFromJson reads the same keys by hand, so a key changed on one side has to change on the
 * other for the round trip to hold. Keys read with at() are required and throw when absent, while
 * those read with valueOr, optionalTime or listOf may be missing. GameSummary::Of gathers the
 * derived figures into one flat value.
 */
#include "rules/GameRecord.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// Indexed by RecordKind's value, so the order has to follow the enumerators: Daily is 2 and gives
// "daily". The JSON stores these names, so changing one changes how stored records read.
constexpr std::string_view kindNames[] = {"normal", "practice", "daily"};

// All six keys are required. The total is taken as stored, not summed again from the parts.
ScoreBreakdown breakdownFromJson(const nlohmann::json& json) {
    ScoreBreakdown breakdown;
    breakdown.daubPoints = json.at("daubPoints").get<int>();
    breakdown.bingoPoints = json.at("bingoPoints").get<int>();
    breakdown.wrongDaubPenalty = json.at("wrongDaubPenalty").get<int>();
    breakdown.wrongBingoPenalty = json.at("wrongBingoPenalty").get<int>();
    breakdown.blackoutBonus = json.at("blackoutBonus").get<int>();
    breakdown.total = json.at("total").get<int>();
    return breakdown;
}

// An absent key and an explicit null both give the fallback; a value of an unfitting type, such as
// a string for a number, still throws.
template <class Value> Value valueOr(const nlohmann::json& json, const char* key, Value fallback) {
    const auto found = json.find(key);
    return found == json.end() || found->is_null() ? fallback : found->get<Value>();
}

// Reads back what optionalJson writes: null, like a missing key, becomes an empty optional.
std::optional<double> optionalTime(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return std::nullopt;
    return found->get<double>();
}

nlohmann::json optionalJson(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// The list `key` of `json`, or an empty one in a body that has none (a format 1 record).
const nlohmann::json& listOf(const nlohmann::json& json, const char* key) {
    // Static because a reference is returned: the fallback has to outlive the call.
    static const nlohmann::json empty = nlohmann::json::array();
    const auto found = json.find(key);
    return found == json.end() ? empty : *found;
}

} // namespace

std::string_view RecordKindName(RecordKind kind) {
    // Precondition: `kind` is one of the enumerators, as the index is not checked.
    return kindNames[static_cast<std::size_t>(kind)];
}

std::optional<RecordKind> RecordKindFromName(std::string_view name) {
    // The match is exact, and the index found is the enumerator's value: "practice" is at 1, which
    // is Practice.
    for (std::size_t i = 0; i < std::size(kindNames); ++i)
        if (kindNames[i] == name)
            return static_cast<RecordKind>(i);
    return std::nullopt;
}

// Counts patterns, not claims: two claims with two patterns and one come to 3, and a claim with an
// empty list adds nothing.
int GameRecord::patternCount() const {
    int count = 0;
    for (const ClaimRecord& claim : claims)
        count += static_cast<int>(claim.patterns.size());
    return count;
}

// Goes by the recorded verdict, not by negative points, since a wrong daub at a low score costs
// nothing.
int GameRecord::wrongDaubs() const {
    return static_cast<int>(std::count_if(daubs.begin(), daubs.end(),
                                          [](const DaubRecord& daub) { return daub.verdict == "wrong"; }));
}

int GameRecord::wrongClaims() const {
    return static_cast<int>(
        std::count_if(claims.begin(), claims.end(), [](const ClaimRecord& claim) { return claim.wrong; }));
}

std::optional<double> GameRecord::meanReaction() const {
    double sum = 0;
    int count = 0;
    // A daub without a call time is left out of both the sum and the count: 1.0, none and 2.0 give
    // 3.0 / 2 = 1.5.
    for (const DaubRecord& daub : daubs)
        if (daub.sinceCall) {
            sum += *daub.sinceCall;
            ++count;
        }
    // Without this the division would be 0 / 0, a NaN instead of an empty result.
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

std::vector<std::pair<int, int>> GameRecord::missedNumbers() const {
    // Keyed by number and card together, so a number daubed on card 0 is still missed on card 1 if
    // it stands there too. Wrong daubs are left out because they do not settle the cell.
    std::set<std::pair<int, int>> daubed;
    for (const DaubRecord& daub : daubs)
        if (daub.verdict != "wrong")
            daubed.insert({daub.number, daub.card});
    std::vector<std::pair<int, int>> missed;
    // The calls are the outer loop, which gives the result its calling order; within one call the
    // cards follow by index.
    for (const CallRecord& call : calls)
        for (std::size_t card = 0; card < cards.size(); ++card) {
            // The cells are stored row by row, five to a row, so the centre in row 2, column 2 has
            // index 2 * 5 + 2 = 12.
            const auto& numbers = cards[card];
            // The centre cell is the free space: never waiting for a daub.
            for (std::size_t cell = 0; cell < numbers.size(); ++cell)
                if (cell != 12 && numbers[cell] == call.number &&
                    !daubed.contains({call.number, static_cast<int>(card)}))
                    missed.emplace_back(call.number, static_cast<int>(card));
        }
    return missed;
}

// The values are matched to GameSummary's fields by position. Several neighbours are ints, so a
// swapped pair would still compile.
GameSummary GameSummary::Of(const GameRecord& record) {
    return {record.id,
            record.mode,
            record.finished,
            record.total(),
            record.patternCount(),
            record.wrongDaubs(),
            record.wrongClaims(),
            record.blackout(),
            record.meanReaction()};
}

nlohmann::json RecordEntryJson(const CallRecord& call) {
    return {{"number", call.number}, {"time", call.time}, {"wallTime", call.wallTime}};
}

// sinceCall is written as null rather than left out, because RecordFromJson fetches it with at().
nlohmann::json RecordEntryJson(const DaubRecord& daub) {
    return {{"number", daub.number},
            {"card", daub.card},
            {"time", daub.time},
            {"sinceCall", daub.sinceCall ? nlohmann::json(*daub.sinceCall) : nlohmann::json(nullptr)},
            {"points", daub.points},
            {"verdict", daub.verdict},
            {"picked", daub.picked},
            {"wallTime", daub.wallTime}};
}

// The flag is stored as a word. On reading, "wrong" sets it again and other words count as scored.
nlohmann::json RecordEntryJson(const ClaimRecord& claim) {
    return {{"card", claim.card},
            {"time", claim.time},
            {"patterns", claim.patterns},
            {"points", claim.points},
            {"verdict", claim.wrong ? "wrong" : "scored"},
            {"wallTime", claim.wallTime}};
}

// A null `until` and a missing one read back alike, as no known end.
nlohmann::json RecordEntryJson(const PowerupRecord& used) {
    return {{"powerup", used.powerup},
            {"time", used.time},
            {"wallTime", used.wallTime},
            {"until", optionalJson(used.until)}};
}

// RecordFromJson requires all three keys, wallTime too, unlike in a call, where a missing one
// reads as 0.
nlohmann::json RecordEntryJson(const OfferRecord& offer) {
    return {{"powerup", offer.powerup}, {"time", offer.time}, {"wallTime", offer.wallTime}};
}

// An empty pick still has to be written, as null, since the reader requires the key; `until` may
// be absent.
nlohmann::json RecordEntryJson(const PanelRecord& panel) {
    return {{"card", panel.card},
            {"numbers", panel.numbers},
            {"pick", panel.pick ? nlohmann::json(*panel.pick) : nlohmann::json(nullptr)},
            {"time", panel.time},
            {"wallTime", panel.wallTime},
            {"until", optionalJson(panel.until)}};
}

nlohmann::json RecordEntryJson(const PauseRecord& pause) {
    return {{"time", pause.time}, {"wallTime", pause.wallTime}, {"seconds", pause.seconds}};
}

// There are two levels of absence: null for a game without an offer, and an object whose `taken`
// is null for an offer without an answer.
nlohmann::json ExtraTimeJson(const std::optional<ExtraTimeRecord>& offer) {
    if (!offer)
        return nullptr;
    return {{"time", offer->time},
            {"wallTime", offer->wallTime},
            {"taken", offer->taken ? nlohmann::json(*offer->taken) : nlohmann::json(nullptr)},
            {"answeredAt", offer->answeredAt},
            {"answeredWallTime", offer->answeredWallTime}};
}

nlohmann::json BreakdownJson(const ScoreBreakdown& breakdown) {
    return {{"daubPoints", breakdown.daubPoints},
            {"bingoPoints", breakdown.bingoPoints},
            {"wrongDaubPenalty", breakdown.wrongDaubPenalty},
            {"wrongBingoPenalty", breakdown.wrongBingoPenalty},
            {"blackoutBonus", breakdown.blackoutBonus},
            {"total", breakdown.total}};
}

nlohmann::json RecordJson(const GameRecord& record) {
    // The element type selects the RecordEntryJson overload. Starting from array() makes an empty
    // list come out as [] and not as null.
    const auto list = [](const auto& entries) {
        auto array = nlohmann::json::array();
        for (const auto& entry : entries)
            array.push_back(RecordEntryJson(entry));
        return array;
    };
    // The top-level total copies the breakdown's for readers of the JSON; RecordFromJson ignores
    // it and restores the total with the breakdown. Both are null while there is no breakdown.
    return {{"id", record.id},
            {"format", record.format},
            {"rulesVersion", record.rulesVersion},
            {"clientVersion", record.clientVersion},
            {"platform", record.platform},
            {"startedAt", record.startedAt},
            {"date", record.date},
            {"mode", GametypeName(record.mode)},
            {"seed", record.seed},
            {"kind", RecordKindName(record.kind)},
            {"finished", record.finished},
            {"ballOrder", record.ballOrder},
            {"cards", record.cards},
            {"calls", list(record.calls)},
            {"daubs", list(record.daubs)},
            {"claims", list(record.claims)},
            {"powerups", list(record.powerups)},
            {"offers", list(record.offers)},
            {"panels", list(record.panels)},
            {"pauses", list(record.pauses)},
            {"extraTimeOffer", ExtraTimeJson(record.extraTimeOffer)},
            {"extraTime", record.extraTime},
            {"breakdown", record.breakdown ? BreakdownJson(*record.breakdown) : nlohmann::json(nullptr)},
            {"total", record.breakdown ? nlohmann::json(record.breakdown->total) : nlohmann::json(nullptr)}};
}

GameRecord RecordFromJson(const nlohmann::json& json) {
    GameRecord record;
    record.id = json.at("id").get<std::int64_t>();
    // The fallback is 1, not the member's default of CurrentFormat: otherwise a body without the
    // key would pass as replayable.
    record.format = valueOr(json, "format", 1);
    record.rulesVersion = valueOr(json, "rulesVersion", std::string());
    record.clientVersion = valueOr(json, "clientVersion", std::string());
    record.platform = valueOr(json, "platform", std::string());
    record.startedAt = json.at("startedAt").get<std::string>();
    record.date = json.at("date").get<std::string>();
    // Compared through GametypeName, so writer and reader share one spelling. A name that matches
    // none of the four leaves the default mode.
    const std::string mode = json.at("mode").get<std::string>();
    for (Gametype type :
         {Gametype::SingleCardEasy, Gametype::SingleCardHard, Gametype::DualCardEasy, Gametype::DualCardHard})
        if (GametypeName(type) == mode)
            record.mode = type;
    record.seed = json.at("seed").get<std::uint64_t>();
    // An unknown kind reads as Normal, while a missing one throws.
    record.kind = RecordKindFromName(json.at("kind").get<std::string>()).value_or(RecordKind::Normal);
    record.finished = json.at("finished").get<bool>();
    record.ballOrder = json.at("ballOrder").get<std::vector<int>>();
    record.cards = json.at("cards").get<std::vector<std::vector<int>>>();
    // The number and play time are required; without wall times the calls all get 0.
    for (const auto& call : json.at("calls"))
        record.calls.push_back(
            {call.at("number").get<int>(), call.at("time").get<double>(), valueOr(call, "wallTime", 0.0)});
    for (const auto& daub : json.at("daubs")) {
        DaubRecord entry;
        entry.number = daub.at("number").get<int>();
        entry.card = daub.at("card").get<int>();
        entry.time = daub.at("time").get<double>();
        // Null marks a daub of a number not yet called, and get<double>() would throw on it.
        if (!daub.at("sinceCall").is_null())
            entry.sinceCall = daub.at("sinceCall").get<double>();
        entry.points = daub.at("points").get<int>();
        entry.verdict = daub.at("verdict").get<std::string>();
        entry.picked = daub.at("picked").get<bool>();
        entry.wallTime = valueOr(daub, "wallTime", 0.0);
        record.daubs.push_back(std::move(entry));
    }
    // Filled by position in ClaimRecord's field order, with the verdict word turned back into the
    // flag.
    for (const auto& claim : json.at("claims"))
        record.claims.push_back(
            {claim.at("card").get<int>(), claim.at("time").get<double>(),
             claim.at("patterns").get<std::vector<std::string>>(), claim.at("points").get<int>(),
             claim.at("verdict").get<std::string>() == "wrong", valueOr(claim, "wallTime", 0.0)});
    for (const auto& used : json.at("powerups"))
        record.powerups.push_back({used.at("powerup").get<std::string>(), used.at("time").get<double>(),
                                   valueOr(used, "wallTime", 0.0), optionalTime(used, "until")});
    // The list may be missing as a whole, but an entry in it has to be complete.
    for (const auto& offer : listOf(json, "offers"))
        record.offers.push_back({offer.at("powerup").get<std::string>(), offer.at("time").get<double>(),
                                 offer.at("wallTime").get<double>()});
    for (const auto& panel : listOf(json, "panels")) {
        PanelRecord entry;
        entry.card = panel.at("card").get<int>();
        entry.numbers = panel.at("numbers").get<std::vector<int>>();
        // Null when the panel closed unpicked; the optional then stays empty.
        if (!panel.at("pick").is_null())
            entry.pick = panel.at("pick").get<int>();
        entry.time = panel.at("time").get<double>();
        entry.wallTime = panel.at("wallTime").get<double>();
        entry.until = optionalTime(panel, "until");
        record.panels.push_back(std::move(entry));
    }
    for (const auto& pause : listOf(json, "pauses"))
        record.pauses.push_back({pause.at("time").get<double>(), pause.at("wallTime").get<double>(),
                                 pause.at("seconds").get<double>()});
    // A missing key and a null both leave the optional empty, so that a game without an offer does
    // not gain one with default values.
    if (const auto offer = json.find("extraTimeOffer"); offer != json.end() && !offer->is_null()) {
        ExtraTimeRecord entry;
        entry.time = offer->at("time").get<double>();
        entry.wallTime = offer->at("wallTime").get<double>();
        // Left empty on null, so that an unanswered offer is not read as a declined one.
        if (!offer->at("taken").is_null())
            entry.taken = offer->at("taken").get<bool>();
        entry.answeredAt = offer->at("answeredAt").get<double>();
        entry.answeredWallTime = offer->at("answeredWallTime").get<double>();
        record.extraTimeOffer = entry;
    }
    record.extraTime = json.at("extraTime").get<bool>();
    // The key is required but may be null; total() then gives 0 and blackout() false.
    if (!json.at("breakdown").is_null())
        record.breakdown = breakdownFromJson(json.at("breakdown"));
    return record;
}

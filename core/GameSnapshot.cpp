/*
 * Turns a saved game into JSON and back, refusing data that does not fit together as a game.
 * Writing puts the fields under fixed keys beside a version number, and reading looks up the same
 * keys, so the two sides must change together. Reading takes the version first, then the mode,
 * then the remaining fields, and last compares the fields with one another. A refusal returns no
 * snapshot and leaves the reason in the caller's string.
 */
#include "core/GameSnapshot.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

nlohmann::json cardJson(const GameSnapshot::Card& card) {
    // A braced list made up of pairs that start with a string becomes a JSON object, not an array.
    return {{"values", card.values},
            {"marked", card.marked},
            {"starMarked", card.starMarked},
            {"rows", card.rows},
            {"columns", card.columns},
            {"mainDiagonal", card.mainDiagonal},
            {"antiDiagonal", card.antiDiagonal},
            {"corners", card.corners}};
}

// Both bounds are inclusive, and an empty list passes, so a card with no scored rows or columns is
// accepted.
bool allWithin(const std::vector<int>& values, int low, int high) {
    return std::all_of(values.begin(), values.end(), [&](int v) { return v >= low && v <= high; });
}

} // namespace

nlohmann::json GameSnapshot::toJson() const {
    // Starting from an explicit array makes a snapshot without cards write [] where a default JSON
    // value would stay null.
    auto cardList = nlohmann::json::array();
    for (const Card& card : cards)
        cardList.push_back(cardJson(card));
    return {{"version", currentVersion},
            {"mode", static_cast<int>(mode)},
            {"seed", seed ? nlohmann::json(*seed) : nlohmann::json(nullptr)},
            {"recordId", recordId},
            {"ballOrder", ballOrder},
            {"called", called},
            {"cards", std::move(cardList)},
            {"onSecondCard", onSecondCard},
            {"score", score},
            {"bingoScore", bingoScore},
            {"bingoCount", bingoCount},
            {"wrongDaubCount", wrongDaubCount},
            {"wrongBingoCount", wrongBingoCount},
            {"gameClock", gameClock},
            {"ballClock", ballClock},
            {"ballClockRunning", ballClockRunning},
            {"ballRing", ballRing},
            {"currentValue", currentValue},
            {"clockThresholds", clockThresholds},
            {"extraTimeOffered", extraTimeOffered},
            {"extraTimeOfferOpen", extraTimeOfferOpen},
            {"powerupMeter", powerupMeter},
            {"powerupsAvailable", powerupsAvailable},
            {"firstUseSeen", firstUseSeen},
            {"clocks", clocks ? nlohmann::json{{"playClock", clocks->clocks.playClock},
                                               {"wallClock", clocks->clocks.wallClock},
                                               {"latestCalledAt", clocks->clocks.latestCalledAt},
                                               {"latestInterval", clocks->clocks.latestInterval},
                                               {"ballEntering", clocks->clocks.ballEntering},
                                               {"ballClockRun", clocks->clocks.ballClockRun},
                                               {"powerupDraws", clocks->powerupDraws}}
                              : nlohmann::json(nullptr)}};
}

// On success `problem` is left untouched, so callers must judge by the returned optional and not
// by the string.
std::optional<GameSnapshot> GameSnapshot::fromJson(const nlohmann::json& json, std::string& problem) {
    GameSnapshot s;
    try {
        // Tested before the other keys, so a snapshot with another layout is refused for its
        // version and not for some missing key.
        if (json.at("version").get<int>() != currentVersion) {
            problem = fmt::format("version {} is not {}", json.at("version").dump(), currentVersion);
            return std::nullopt;
        }
        const int mode = json.at("mode").get<int>();
        // The number is checked before it is stored because the ball range and the card count
        // below both depend on the mode.
        if (!IsValidGametype(static_cast<Gametype>(mode))) {
            problem = fmt::format("mode {} is not a game mode", mode);
            return std::nullopt;
        }
        s.mode = static_cast<Gametype>(mode);
        // A null seed leaves the optional empty, and RestoreSnapshot then keeps the seed the
        // controller already has.
        if (!json.at("seed").is_null())
            s.seed = json.at("seed").get<std::uint64_t>();
        // From here a missing key or a value of the wrong type throws, so these fields have no
        // fallback value.
        json.at("recordId").get_to(s.recordId);
        json.at("ballOrder").get_to(s.ballOrder);
        json.at("called").get_to(s.called);
        for (const auto& card : json.at("cards")) {
            Card c;
            card.at("values").get_to(c.values);
            card.at("marked").get_to(c.marked);
            card.at("starMarked").get_to(c.starMarked);
            card.at("rows").get_to(c.rows);
            card.at("columns").get_to(c.columns);
            card.at("mainDiagonal").get_to(c.mainDiagonal);
            card.at("antiDiagonal").get_to(c.antiDiagonal);
            card.at("corners").get_to(c.corners);
            s.cards.push_back(c);
        }
        json.at("onSecondCard").get_to(s.onSecondCard);
        json.at("score").get_to(s.score);
        json.at("bingoScore").get_to(s.bingoScore);
        json.at("bingoCount").get_to(s.bingoCount);
        json.at("wrongDaubCount").get_to(s.wrongDaubCount);
        json.at("wrongBingoCount").get_to(s.wrongBingoCount);
        json.at("gameClock").get_to(s.gameClock);
        json.at("ballClock").get_to(s.ballClock);
        json.at("ballClockRunning").get_to(s.ballClockRunning);
        json.at("ballRing").get_to(s.ballRing);
        json.at("currentValue").get_to(s.currentValue);
        json.at("clockThresholds").get_to(s.clockThresholds);
        json.at("extraTimeOffered").get_to(s.extraTimeOffered);
        json.at("extraTimeOfferOpen").get_to(s.extraTimeOfferOpen);
        json.at("powerupMeter").get_to(s.powerupMeter);
        json.at("powerupsAvailable").get_to(s.powerupsAvailable);
        json.at("firstUseSeen").get_to(s.firstUseSeen);
        // Absent or null clocks are accepted and stay empty, which makes RestoreSnapshot work the
        // times out from the ball clock. Once the object is there, its fields are all required.
        if (const auto found = json.find("clocks"); found != json.end() && !found->is_null()) {
            Clocks c;
            found->at("playClock").get_to(c.clocks.playClock);
            found->at("wallClock").get_to(c.clocks.wallClock);
            found->at("latestCalledAt").get_to(c.clocks.latestCalledAt);
            found->at("latestInterval").get_to(c.clocks.latestInterval);
            found->at("ballEntering").get_to(c.clocks.ballEntering);
            found->at("ballClockRun").get_to(c.clocks.ballClockRun);
            found->at("powerupDraws").get_to(c.powerupDraws);
            s.clocks = c;
        }
    } catch (const nlohmann::json::exception& error) {
        // The half-filled snapshot is dropped here, so a caller never receives one with only some
        // fields read.
        problem = error.what();
        return std::nullopt;
    }
    // The ball order is every ball of the mode once; the calls are its first balls, in order.
    const int top = IsHardMode(s.mode) ? 75 : 50;
    // The set drops repeats, so equal sizes mean no ball occurs twice. With the right count and
    // range that makes the order a permutation: 50 entries holding 7 twice give a set of 49 and
    // are refused.
    const std::set<int> balls(s.ballOrder.begin(), s.ballOrder.end());
    if (s.ballOrder.size() != static_cast<std::size_t>(top) || balls.size() != s.ballOrder.size() ||
        !allWithin(s.ballOrder, 1, top)) {
        problem = fmt::format("the ball order is not the {} balls of the mode", top);
        return std::nullopt;
    }
    // The size test must come first, since std::equal reads as many balls from the order as there
    // are calls and would run past its end. With the order 12, 40, 3 the calls 12, 40 pass and 40,
    // 12 fail; no calls at all also pass.
    if (s.called.size() > s.ballOrder.size() ||
        !std::equal(s.called.begin(), s.called.end(), s.ballOrder.begin())) {
        problem = "the calls do not follow the ball order";
        return std::nullopt;
    }
    if (s.cards.size() != (IsDualMode(s.mode) ? 2u : 1u)) {
        problem = fmt::format("{} cards for a {}-card mode", s.cards.size(), IsDualMode(s.mode) ? 2 : 1);
        return std::nullopt;
    }
    for (const Card& card : s.cards) {
        const std::vector<int> values(card.values.begin(), card.values.end());
        // Rows and columns are indexes into the 5 by 5 grid, hence 0 to 4, while card numbers
        // share the range of the mode's balls.
        if (!allWithin(values, 1, top) || !allWithin(card.rows, 0, 4) || !allWithin(card.columns, 0, 4)) {
            problem = "a card holds a number or a pattern outside the mode";
            return std::nullopt;
        }
    }
    return s;
}

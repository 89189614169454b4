/*
 * Decides whether a stored game could have come from real play, answering with a reason for
 * refusal or an empty string. The JSON check looks at list lengths before the state is read into a
 * snapshot. The snapshot check then deals the game again from its seed, compares the balls and
 * cards, and bounds the scores and clocks by what the daubed cells and scored patterns allow. It
 * stops at the first problem, and its early steps guard the indexing and arithmetic of later ones.
 */
#include "saving/SavedGameCheck.h"

#include "rules/Deal.h"
#include "rules/DealRandom.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// What one daub, one pattern and a blackout can score at most.
constexpr int kBestDaub = 200;
constexpr int kPatternPoints = 500;
constexpr int kBlackoutPoints = 2000;
// The two costs set the lowest score a game can reach, as the points above set the highest.
constexpr int kWrongDaubCost = 50;
constexpr int kWrongClaimCost = 100;
// Far beyond any game's taps, far below an overflow of the score.
constexpr int kMostMistakes = 100000;
// The clock's 120 s and the 30 s of extra time (it stops a frame past zero); a ball's 0.65 s
// entrance and its 3 s clock.
constexpr float kLongestGame = 150;
constexpr float kClockPastZero = -1;
constexpr float kLongestBall = 3.65f;
constexpr float kFullMeterAtMost = 200;

// Both ends are allowed. NaN and the infinities are refused by isfinite.
bool within(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// The cells of a pattern that a scored card must have daubed, the free centre counted as daubed.
bool daubedWhole(const GameSnapshot::Card& card, const std::vector<int>& cells) {
    return std::all_of(cells.begin(), cells.end(), [&](int cell) {
        return cell == FreeCell || card.marked[static_cast<std::size_t>(cell)];
    });
}

std::string cardProblem(const GameSnapshot::Card& card, int top) {
    const int perLetter = top / 5;
    std::set<int> numbers;
    for (int cell = 0; cell < CardCells; ++cell) {
        const int value = card.values[static_cast<std::size_t>(cell)];
        // Cells run row by row, so cell 7 is row 1, column 2.
        const int column = cell % 5;
        // Column 2 takes 31 to 45 when top is 75 (15 numbers a letter) and 21 to 30 when it is 50
        // (10 a letter). The centre cell needs a number in range as well.
        if (value < column * perLetter + 1 || value > (column + 1) * perLetter)
            return fmt::format("a card holds {} in column {}", value, column);
        if (!numbers.insert(value).second)
            return fmt::format("a card holds {} twice", value);
    }
    // Patterns are spelled out as cell indices: row 1 is cells 5 to 9, column 1 is cells 1, 6, 11,
    // 16 and 21.
    std::vector<std::vector<int>> scored;
    for (const int row : card.rows)
        scored.push_back({row * 5, row * 5 + 1, row * 5 + 2, row * 5 + 3, row * 5 + 4});
    for (const int column : card.columns)
        scored.push_back({column, column + 5, column + 10, column + 15, column + 20});
    if (card.mainDiagonal)
        scored.push_back({0, 6, 12, 18, 24});
    if (card.antiDiagonal)
        scored.push_back({4, 8, 12, 16, 20});
    if (card.corners)
        scored.push_back({0, 4, 20, 24});
    // The check goes one way: a pattern that is daubed whole but not recorded as scored is
    // accepted.
    for (const auto& cells : scored)
        if (!daubedWhole(card, cells))
            return "a card has a pattern scored that is not daubed whole";
    return {};
}

int scoredPatterns(const GameSnapshot::Card& card) {
    return static_cast<int>(card.rows.size() + card.columns.size()) + (card.mainDiagonal ? 1 : 0) +
           (card.antiDiagonal ? 1 : 0) + (card.corners ? 1 : 0);
}

int markedCells(const GameSnapshot::Card& card) {
    return static_cast<int>(std::count(card.marked.begin(), card.marked.end(), true));
}

} // namespace

std::string SavedGameCheck::problemWithJson(const nlohmann::json& state) {
    // An empty answer here does not mean the state is good; the reader that runs next reports the
    // missing parts.
    if (!state.is_object() || !state.contains("cards") || !state.at("cards").is_array())
        return {}; // reading it says what is missing
    // A list of 26 marks is refused here, while an absent list is left to the reader.
    for (const nlohmann::json& card : state.at("cards"))
        for (const char* list : {"values", "marked", "starMarked"})
            if (card.is_object() && card.contains(list) &&
                (!card.at(list).is_array() || card.at(list).size() != CardCells))
                return fmt::format("a card's {} are not {}", list, CardCells);
    return {};
}

std::string SavedGameCheck::problemWith(const GameSnapshot& s) {
    // Comes first because the seed is dereferenced and dealt from just below.
    if (!s.seed || *s.seed >= DealRandom::SeedLimit)
        return "it has no game seed";
    const DealtGame dealt = Deal(s.mode, *s.seed);
    if (s.ballOrder != dealt.ballOrder)
        return "the ball order is not the one its seed deals";
    // Equal sizes are what allow dealt.cards to be indexed with c in the loop.
    if (s.cards.size() != dealt.cards.size())
        return "the cards are not the ones its seed deals";
    const int top = IsHardMode(s.mode) ? 75 : 50;
    int marked = 0;
    int patterns = 0;
    for (std::size_t c = 0; c < s.cards.size(); ++c) {
        const GameSnapshot::Card& card = s.cards[c];
        if (const std::string problem = cardProblem(card, top); !problem.empty())
            return problem;
        if (!std::equal(card.values.begin(), card.values.end(), dealt.cards[c].begin(), dealt.cards[c].end()))
            return "the cards are not the ones its seed deals";
        marked += markedCells(card);
        patterns += scoredPatterns(card);
    }
    // Bounding the counts first keeps the lowest score within an int: 100000 of both mistakes make
    // -15,000,000.
    if (s.wrongDaubCount < 0 || s.wrongDaubCount > kMostMistakes || s.wrongBingoCount < 0 ||
        s.wrongBingoCount > kMostMistakes)
        return "a count of wrong daubs or claims is out of range";
    // Two scored patterns allow at most 2 bingos and 1000 points.
    if (s.bingoCount < 0 || s.bingoCount > patterns || s.bingoScore < 0 ||
        s.bingoScore > patterns * kPatternPoints)
        return "the bingo score is more than the patterns scored";
    // A generous ceiling, since the blackout is added whether or not it was reached: 10 daubed
    // cells and 1 pattern give 2000 + 500 + 2000 = 4500.
    const int best = marked * kBestDaub + patterns * kPatternPoints + kBlackoutPoints;
    // Three wrong daubs and one wrong claim allow a score down to -250.
    const int worst = -(s.wrongDaubCount * kWrongDaubCost + s.wrongBingoCount * kWrongClaimCost);
    if (s.score > best || s.score < worst)
        return fmt::format("a score of {} is out of reach", s.score);
    if (!within(s.gameClock, kClockPastZero, kLongestGame) || !within(s.ballClock, 0, kLongestBall) ||
        !within(s.ballRing, 0, kLongestBall) || !within(s.currentValue, 0, kBestDaub) ||
        !within(s.powerupMeter, 0, kFullMeterAtMost))
        return "a clock or the powerup meter is out of range";
    return {};
}

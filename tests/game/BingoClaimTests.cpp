// Bingo claims on the single card and on the current dual card.
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/GameScreen.h"

#include <algorithm>
#include <gtest/gtest.h>

using testsupport::GameScreen;
using testsupport::loggedCount;
using Card = GameScreen::Card;

namespace {

// A cell without a sprite yields an empty name, so a comparison fails with a readable message and
// no null sprite is dereferenced.
std::string starSprite(const CellData& cell) {
    return cell.starImg->sprite ? cell.starImg->sprite->name : "";
}

// How many times the line sound has started.
int lineSounds() {
    // The count covers the whole play history so far, so a test compares it before and after a
    // step to see whether the sound rang again.
    const auto clips = GameScreen::playedClips();
    return static_cast<int>(std::count(clips.begin(), clips.end(), "bingoLine"));
}

// A screen whose card is filled and whose play has started.
struct Claim {
    explicit Claim(Gametype mode = Gametype::SingleCardEasy) : screen(mode) { screen.playToFirstBall(); }
    // Claims go through a tap on the real button. On a dual card this also lets the game work out
    // from the container's position which card is meant.
    void claim() { screen.tap(screen.at("BingoBtn")); }
    GameController& game() { return screen.game(); }
    GameScreen screen;
};

// The 13 patterns of a card by their cells (row, column): rows, columns, both diagonals, corners.
struct Pattern {
    std::string name;
    std::vector<std::pair<int, int>> cells;
};

std::vector<Pattern> everyPattern() {
    std::vector<Pattern> patterns;
    for (int i = 0; i < 5; ++i) {
        patterns.push_back({"row " + std::to_string(i), {{i, 0}, {i, 1}, {i, 2}, {i, 3}, {i, 4}}});
        patterns.push_back({"column " + std::to_string(i), {{0, i}, {1, i}, {2, i}, {3, i}, {4, i}}});
    }
    // The game records this diagonal in rightDiag and the anti-diagonal in leftDiag, as the tests
    // of those flags below show.
    patterns.push_back({"main diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}});
    patterns.push_back({"anti-diagonal", {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}});
    // The only pattern with four cells. The expected number of wrong claims is therefore taken
    // from the pattern's size and not fixed at five.
    patterns.push_back({"four corners", {{0, 0}, {0, 4}, {4, 0}, {4, 4}}});
    return patterns;
}

} // namespace

TEST(BingoClaim, EveryPatternScoresOnlyWithAllItsCellsOnASingleAndOnADualCard) {
    struct Case {
        Gametype mode;
        Card card;
    };
    for (const Case& test :
         {Case{Gametype::SingleCardHard, Card::Single}, Case{Gametype::DualCardEasy, Card::First}}) {
        for (const Pattern& pattern : everyPattern()) {
            SCOPED_TRACE(pattern.name +
                         (test.card == Card::Single ? " of the single card" : " of a dual card"));
            // A new game for each pattern, since a scored pattern stays scored and its marks could
            // help complete the next one.
            Claim c(test.mode);
            // One cell short, each cell in turn (the centre too, where the pattern holds it).
            for (const auto& [row, column] : pattern.cells) {
                // Each pass rewrites the whole pattern with one gap, which also refills the gap of
                // the pass before. For row 1 without column 2, the cells in columns 0, 1, 3 and 4
                // are occupied.
                for (const auto& at : pattern.cells)
                    c.screen.cell(test.card, at.first, at.second).occupied = at != std::pair{row, column};
                c.claim();
                EXPECT_EQ(c.game().bingoScore, 0) << "scored without (" << row << ", " << column << ")";
            }
            // Each incomplete attempt counts as one wrong claim: five for a line and four for the
            // corners.
            EXPECT_EQ(c.game().wrongBingoCount, static_cast<int>(pattern.cells.size()));

            c.screen.mark(test.card, pattern.cells);
            c.claim();
            // The earlier wrong claims do not reduce bingoScore, which holds only what patterns
            // have earned.
            EXPECT_EQ(c.game().bingoScore, 500) << "complete";
            EXPECT_EQ(c.game().bingoCount, 1);
        }
    }
}

// The "-100" shows only when the points were taken; the wrong claim's sound always plays.
TEST(BingoClaim, AClaimWithNothingNewCostsHundredWhenTheScoreIsAboveItAndShowsTheLabel) {
    struct Case {
        int before;
        int after;
    };
    // The limit is strict: 101 pays and drops to 1, while exactly 100 pays nothing. The score can
    // therefore never go below zero through a wrong claim.
    for (const Case& test : {Case{500, 400}, Case{101, 1}, Case{100, 100}, Case{0, 0}}) {
        Claim c;
        c.game().score = test.before;
        // Effects are recorded only while Sound is on, so it is switched on before the claim.
        engine::SettingsStore::instance().setInt("Sound", 1);
        c.claim();
        const auto clips = testsupport::GameScreen::playedClips();
        EXPECT_NE(std::find(clips.begin(), clips.end(), "wrongCellClick"), clips.end());
        EXPECT_EQ(c.game().score, test.after) << "from " << test.before;
        EXPECT_EQ(c.game().wrongBingoCount, 1);
        EXPECT_EQ(loggedCount("nobingo::True"), 1);
        EXPECT_EQ(loggedCount("No bingo"), 1);
        EXPECT_EQ(loggedCount("wrong bingo count::1"), 1);
        // An unchanged score means no penalty was taken, so the label must stay hidden. The wrong
        // claim is still counted and logged as above.
        if (test.before == test.after) {
            EXPECT_FALSE(c.screen.shown("BingoBtn/WrongLabel")) << "nothing was taken";
            continue;
        }
        ASSERT_TRUE(c.screen.shown("BingoBtn/WrongLabel"));
        EXPECT_EQ(c.screen.at("BingoBtn/WrongLabel").getComponent<engine::Text>()->text, "-100");
        c.screen.runFor(1.5);
        EXPECT_FALSE(c.screen.shown("BingoBtn/WrongLabel"));
    }
}

TEST(BingoClaim, RowAndColumnScoreAThousandAtOnceAndTheirSharedCellShowsTheSecondStar) {
    Claim c;
    c.screen.markRow(Card::Single, 1);
    c.screen.markColumn(Card::Single, 3);
    // A starting score of 40 separates the two totals: score becomes 40 + 2 x 500 = 1040, while
    // bingoScore counts only the 1000 from the patterns.
    c.game().score = 40;
    engine::SettingsStore::instance().setInt("Sound", 1);
    c.claim();
    EXPECT_EQ(c.game().score, 1040) << "both found in the claim's own frame";
    EXPECT_EQ(lineSounds(), 1) << "two patterns at the same instant ring one line sound";
    EXPECT_EQ(c.game().bingoScore, 1000);
    EXPECT_EQ(c.game().bingoCount, 2);
    EXPECT_EQ(c.game().Hcleared, std::vector<int>{1});
    EXPECT_EQ(c.game().Vcleared, std::vector<int>{3});
    EXPECT_EQ(loggedCount("i=1cleared"), 1);
    EXPECT_EQ(loggedCount("j=3cleared"), 1);
    EXPECT_EQ(loggedCount("nobingo::False"), 1);
    EXPECT_TRUE(c.screen.shown("BingoAnim1"));

    // The score is there at once, but the stars go up over the following frames, so they are
    // checked half a second later.
    c.screen.runFor(0.5);
    CellData& shared = c.screen.cell(Card::Single, 1, 3);
    // Cell (1, 3) lies in both row 1 and column 3, so its count is 2 and its star is golden_2.
    // Cell (1, 0) is only in the row and gets golden_1.
    EXPECT_EQ(shared.cellBingoCount, 2);
    EXPECT_EQ(starSprite(shared), "golden_2");
    EXPECT_EQ(starSprite(c.screen.cell(Card::Single, 1, 0)), "golden_1");
    EXPECT_TRUE(c.screen.cell(Card::Single, 4, 3).starImg->object().activeSelf());
    EXPECT_FALSE(c.screen.cell(Card::Single, 0, 0).starImg->object().activeSelf());

    c.screen.runFor(2.0);
    EXPECT_FALSE(c.screen.shown("BingoAnim1")) << "the celebration ends";
}

// On the single card each further row found in one claim waits its turn. The wait is between
// scored rows and not per row index, since a lone row 1 scores at once in the test above.
TEST(BingoClaim, TwoRowsOfOneClaimAreScoredAQuarterOfASecondApart) {
    Claim c;
    c.screen.markRow(Card::Single, 0);
    c.screen.markRow(Card::Single, 4);
    engine::SettingsStore::instance().setInt("Sound", 1);
    c.claim();
    EXPECT_EQ(c.game().score, 1000) << "row 0 and the four corners, which the two rows complete";
    EXPECT_EQ(lineSounds(), 1);
    EXPECT_TRUE(c.game().corners);
    // Row 4 is complete already but is recorded only when it is scored, so the list holds just row
    // 0 for now.
    EXPECT_EQ(c.game().Hcleared, std::vector<int>{0});
    EXPECT_EQ(loggedCount("nobingo::False"), 1);
    // 14 frames are about 0.233 s, still short of the quarter second. The fifteenth reaches 0.25 s
    // and adds row 4's 500 to the 1000.
    c.screen.runFrames(14);
    EXPECT_EQ(c.game().score, 1000);
    c.screen.runFrames(1); // 0.25 s after the claim
    EXPECT_EQ(c.game().score, 1500);
    EXPECT_EQ(lineSounds(), 2) << "a pattern scored later rings again";
    EXPECT_EQ(c.game().Hcleared, (std::vector<int>{0, 4}));
}

TEST(BingoClaim, APatternIsScoredOnceAndClaimingItAgainIsAWrongClaim) {
    Claim c;
    c.screen.markRow(Card::Single, 2);
    // Marking the row filled the centre too, so it is cleared again to leave the row one cell
    // short.
    c.screen.cell(Card::Single, 2, 2).occupied = false;
    c.claim();
    EXPECT_EQ(c.game().wrongBingoCount, 1) << "row 2 needs the centre";

    c.screen.cell(Card::Single, 2, 2).occupied = true;
    c.claim();
    EXPECT_EQ(c.game().score, 500);
    c.claim(); // while the first claim's stars are still going up
    // The pattern counts as used from the moment it is scored, not from when its stars are
    // finished, so this claim finds nothing new and costs 100.
    EXPECT_EQ(c.game().score, 400);
    EXPECT_EQ(c.game().wrongBingoCount, 2);
    // Lets the rest of the first claim play out, to show that it neither scores row 2 a second
    // time nor takes more points.
    c.screen.runFor(1);
    EXPECT_EQ(c.game().score, 400);
    EXPECT_EQ(c.game().Hcleared, std::vector<int>{2});
}

TEST(BingoClaim, ACornerCellInFourScoredPatternsShowsTheFourthStar) {
    Claim c;
    c.screen.markRow(Card::Single, 0);
    c.screen.markColumn(Card::Single, 0);
    // Row 0 has already filled (0, 0) and (0, 4), and column 0 has filled (4, 0). Adding (4, 4)
    // therefore completes the corners together with the main diagonal.
    c.screen.mark(Card::Single, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    c.claim();
    // Four patterns at 500 each. With only one row and one column among them there is no second
    // row to wait for, so the total is there in the claim's own frame.
    EXPECT_EQ(c.game().score, 2000) << "row 0, column 0, main diagonal, corners";
    EXPECT_TRUE(c.game().rightDiag);
    EXPECT_TRUE(c.game().corners);
    EXPECT_FALSE(c.game().leftDiag);
    EXPECT_EQ(loggedCount("diagonally rightcleared"), 1);
    EXPECT_EQ(loggedCount("Corners Cleared"), 1);
    c.screen.runFor(0.5);
    EXPECT_EQ(c.screen.cell(Card::Single, 0, 0).cellBingoCount, 4);
    EXPECT_EQ(starSprite(c.screen.cell(Card::Single, 0, 0)), "golden_4");
    EXPECT_EQ(starSprite(c.screen.cell(Card::Single, 4, 4)), "golden_2")
        << "the main diagonal and the corners";
}

TEST(BingoClaim, ScoredCellsBounceBackToFullSize) {
    Claim c;
    c.screen.mark(Card::Single, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}});
    c.claim();
    EXPECT_EQ(c.game().score, 500);
    EXPECT_TRUE(c.game().leftDiag);
    // Two frames in, the bounce is under way and the cell is larger than normal. A second later it
    // must be back at 1, or scored cells would stay enlarged.
    c.screen.runFrames(2);
    engine::Object& bounced = *c.screen.cell(Card::Single, 0, 4).button;
    EXPECT_GT(bounced.localScale().x, 1.0f);
    c.screen.runFor(1);
    EXPECT_NEAR(bounced.localScale().x, 1.0f, 1e-4f);
}

TEST(DualClaim, AClaimOnCardTwoScoresItsThreeRowsInOneFrameAndLeavesCardOneAlone) {
    Claim c(Gametype::DualCardEasy);
    GameController& game = c.game();
    c.screen.markRow(Card::First, 0);
    c.claim();
    EXPECT_EQ(game.score, 500);
    EXPECT_EQ(game.firstHcleared, std::vector<int>{0});

    for (int row : {0, 1, 2})
        c.screen.markRow(Card::Second, row);
    c.screen.markRow(Card::First, 3);
    // Moves the card container to where card 2 is in view. No card button is tapped, so the claim
    // itself must notice the change of card.
    game.boardTransform->setAnchoredPosition({-900, 0});
    c.claim();
    EXPECT_TRUE(game.atSecondBoard);
    // 500 from card 1 plus 3 x 500. Unlike the single card, a dual card does not space its rows a
    // quarter of a second apart.
    EXPECT_EQ(game.score, 2000) << "three rows at once";
    EXPECT_EQ(game.secondHcleared, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(game.firstHcleared, std::vector<int>{0}) << "card 1's row 3 waits for a claim there";
    // bingoCard points at the card in play, so it must follow the switch to the second one.
    EXPECT_EQ(game.bingoCard, &game.secondbingoCard);
    CellData& starred = c.screen.cell(Card::Second, 1, 2);
    EXPECT_TRUE(starred.starImg->object().activeSelf());
    EXPECT_EQ(starSprite(starred), "golden_1");
    EXPECT_EQ(starred.cellBingoCount, 0) << "dual cells keep no pattern count";
}

TEST(DualClaim, TheContainerPositionPicksTheCardOnlyInsideItsRange) {
    struct Case {
        float x;
        bool startOnSecond;
        bool endOnSecond;
    };
    // At -1 and -300 the first card is picked, at -900 and -1164 the second. At 0, -750 and -1165
    // the position decides nothing and the current card stays, which is why -750 is tried from
    // both cards.
    for (const Case& test :
         {Case{-300, true, false}, Case{-900, false, true}, Case{-750, false, false}, Case{-750, true, true},
          Case{0, true, true}, Case{-1165, false, false}, Case{-1, true, false}, Case{-1164, false, true}}) {
        Claim c(Gametype::DualCardHard);
        GameController& game = c.game();
        if (test.startOnSecond)
            c.screen.tap(c.screen.at("Card2Btn"));
        // Confirms the starting card, since the cases that keep the current card would prove
        // nothing from the wrong start.
        ASSERT_EQ(game.atSecondBoard, test.startOnSecond);
        game.boardTransform->setAnchoredPosition({test.x, 0});
        game.CheckForBoard();
        EXPECT_EQ(game.atSecondBoard, test.endOnSecond) << "x = " << test.x;
        // Exactly one of the two flags is set, also when the position lies outside both ranges.
        EXPECT_NE(game.atFirstBoard, game.atSecondBoard);
    }
}

TEST(DualClaim, CardButtonsShowOneCardAndSwitchTheCurrentOne) {
    Claim c(Gametype::DualCardEasy);
    GameController& game = c.game();
    c.screen.tap(c.screen.at("Card2Btn"));
    EXPECT_TRUE(game.atSecondBoard);
    EXPECT_FALSE(c.screen.shown("DualBoard/Cards/Board1"));
    EXPECT_TRUE(c.screen.shown("DualBoard/Cards/Board2"));
    // The button of the card in view is disabled and the other stays usable, so a tap can only
    // lead to the card that is not showing.
    EXPECT_FALSE(game.card2_Btn->interactable);
    EXPECT_TRUE(game.card1_Btn->interactable);
    c.screen.tap(c.screen.at("Card1Btn"));
    EXPECT_TRUE(game.atFirstBoard);
    EXPECT_TRUE(c.screen.shown("DualBoard/Cards/Board1"));
    EXPECT_FALSE(c.screen.shown("DualBoard/Cards/Board2"));
}

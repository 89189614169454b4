// What a player who cannot see the card hears (engine::Announcer, which the browser page reads out
// through a live region): each call, each daub's and claim's result, the clock's warnings, the end
// of the game with its score, and where the keyboard focus lands.
#include "core/GameController.h"
#include "core/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Translator.h"
#include "platform/system/Announcer.h"
#include "platform/ui/AccessibleName.h"
#include "platform/ui/Text.h"
#include "screens/BallLook.h"
#include "screens/GameAnnouncer.h"
#include "screens/KeyboardNavigator.h"
#include "tests/support/GameScreen.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::GameScreen;

// An empty string stands for silence, because back() on an empty vector is undefined. A comparison
// then fails normally instead of crashing the test.
std::string latest() {
    const std::vector<std::string> said = engine::Announcer::recent();
    return said.empty() ? std::string() : said.back();
}

// Looks through all the recent sentences, for cases where another may have been spoken after the
// expected one.
bool said(const std::string& sentence) {
    const std::vector<std::string> all = engine::Announcer::recent();
    return std::find(all.begin(), all.end(), sentence) != all.end();
}

} // namespace

TEST(Announcements, CallsDaubsClaimsTheClockAndTheEndAreSaid) {
    GameScreen screen(Gametype::SingleCardHard);
    screen.engine.sceneRoot().createChild("GameAnnouncer").addComponent<GameAnnouncer>();
    engine::Announcer::clearRecent();
    GameController& game = screen.game();

    screen.playToFirstBall();
    EXPECT_EQ(latest(), BallLook::Caption(game.currentNumber, Gametype::SingleCardHard));

    CellData& called = screen.runToBallOnCard();
    screen.tap(called);
    // The prefix is checked on its own first, which tells a wrong sentence apart from a wrong
    // number of points.
    const std::string daubed = BallLook::Caption(called.value, Gametype::SingleCardHard) + " daubed: plus ";
    EXPECT_EQ(latest().substr(0, daubed.size()), daubed) << latest();
    EXPECT_EQ(latest(), daubed + std::to_string(game.score) + " points")
        << "the first daub is the whole score";

    // Takes the first undaubed cell, row by row, whose positive number is not in newValues.
    // Testing wrong in both loop conditions ends the outer loop too, so a later match cannot
    // replace it.
    CellData* wrong = nullptr;
    for (int row = 0; row < 5 && !wrong; ++row)
        for (int column = 0; column < 5 && !wrong; ++column) {
            CellData& cell = screen.cell(GameScreen::Card::Single, row, column);
            if (!cell.occupied && cell.value > 0 &&
                std::find(game.newValues.begin(), game.newValues.end(), cell.value) == game.newValues.end())
                wrong = &cell;
        }
    ASSERT_NE(wrong, nullptr);
    screen.tap(*wrong);
    EXPECT_EQ(latest(),
              BallLook::Caption(wrong->value, Gametype::SingleCardHard) + " was not called: minus 50 points");

    // Read before the claim, because CheckBingo may lower the score. The comparison is strict: at
    // 101 the sentence names the penalty, at exactly 100 it is just "No bingo".
    const int beforeClaim = game.score;
    game.CheckBingo();
    // The penalty comes off a score above it only.
    EXPECT_EQ(latest(), beforeClaim > 100 ? "No bingo: minus 100 points" : "No bingo");

    Timer& clock = screen.clock();
    // Waits until the countdown is past the mark, 59 rather than 60 and 29 rather than 30, so the
    // warning is due by then. Balls may be called meanwhile, hence said() and not latest().
    ASSERT_TRUE(screen.runUntil([&] { return clock.totalTime <= 59; }));
    EXPECT_TRUE(said("One minute left"));
    ASSERT_TRUE(screen.runUntil([&] { return clock.totalTime <= 29; }));
    EXPECT_TRUE(said("30 seconds left"));
    // Runs on until the clock stops itself, so the last warning and the end of time are both
    // looked up afterwards among the recent sentences.
    ASSERT_TRUE(screen.runUntil([&] { return !clock.startTimer; }, 40));
    EXPECT_TRUE(said("10 seconds left"));
    EXPECT_TRUE(said("Time is up"));

    // The expected score goes through the translator's number formatting, unlike the points of a
    // daub, which are compared as plain digits.
    const int score = game.score;
    game.Gameover();
    EXPECT_EQ(latest(), "Game over. Score " + i18n::Translator::instance().number(score) + ".");
}

TEST(Announcements, TheFocusedCellOrButtonIsNamed) {
    GameScreen screen(Gametype::SingleCardEasy);
    screen.playToFirstBall();
    CellData& cell = screen.cell(GameScreen::Card::Single, 0, 0);
    const std::string ball = BallLook::Caption(cell.value, Gametype::SingleCardEasy);
    EXPECT_EQ(KeyboardNavigator::FocusLabel(cell.object()), ball);
    // Set directly instead of by a tap, so no game rule is involved. The label changes at once
    // because FocusLabel reads the cell's state on each call.
    cell.occupied = true;
    EXPECT_EQ(KeyboardNavigator::FocusLabel(cell.object()), ball + ", daubed");

    // The button's words come from a Text on a child object. Without any text, as in the next
    // case, the object's own name is the fallback.
    engine::Object& button = screen.engine.sceneRoot().createChild("ResumeBtn");
    button.createChild("Label").addComponent<engine::Text>().setText("RESUME");
    EXPECT_EQ(KeyboardNavigator::FocusLabel(button), "RESUME");
    EXPECT_EQ(KeyboardNavigator::FocusLabel(screen.engine.sceneRoot().createChild("Unlabelled")),
              "Unlabelled");
    // An icon says its own name, in the language in use.
    engine::Object& icon = screen.engine.sceneRoot().createChild("PauseButton");
    // The icon has a Text too, yet its "II" must not be read out: AccessibleName takes precedence
    // over it.
    icon.createChild("Icon").addComponent<engine::Text>().setText("II");
    icon.addComponent<engine::AccessibleName>().name = i18n::tr("access.pause");
    EXPECT_EQ(KeyboardNavigator::FocusLabel(icon), "Pause");
    // The name is not assigned again, so "Pausa" shows that it is resolved in the current language
    // when read, not when set.
    i18n::Translator::instance().setLanguage("es");
    EXPECT_EQ(KeyboardNavigator::FocusLabel(icon), "Pausa");
    // The translator is shared by the whole process, so leaving Spanish on would break later tests
    // that expect English sentences. The checks above are all EXPECT, which lets this line run
    // even after a failure.
    i18n::Translator::instance().setLanguage("en");
}

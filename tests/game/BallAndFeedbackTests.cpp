// The called ball's background and progress ring, the value ramp, the sound player and the
// button pops.
#include "core/CellType.h"
#include "core/NumberValues.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/Text.h"
#include "powerups/ValueTransition.h"
#include "screens/AudioManager.h"
#include "screens/MenuScript.h"
#include "screens/UIButtonClickAnimation.h"
#include "tests/support/GameScreen.h"

#include <gtest/gtest.h>
#include <memory>

using testsupport::GameScreen;

namespace {

// One simulated step, a sixtieth of a second. The tolerances further down are sized to about one
// such step of the value they check.
constexpr double frame = 1.0 / 60;

render::SpriteRef sprite(std::string name) {
    return std::make_shared<const render::Sprite>(render::Sprite{std::move(name), "", {40, 40}, nullptr});
}

// The name is what the audio tests look for, both in the play history and on a source's current
// clip.
engine::AudioClipRef clip(std::string name) {
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{std::move(name), {}, 1.0});
}

// Rounds to the nearest whole frame, so a quotient that lands just under an integer does not lose
// a step: 0.3 s gives 18 frames and 1.6 s gives 96.
void runFor(engine::Engine& engine, double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / frame)); ++i)
        engine.runFrame(frame);
}

} // namespace

TEST(CellLetters, NumbersTakeTheLetterOfTheirModesRange) {
    struct Case {
        int number;
        Gametype mode;
        std::optional<cellType> letter;
    };
    // The last four cases have no letter: one past each upper end (51 and 76), zero below the
    // lower end, and a mode value of 4, for which even the low number 5 gets nothing.
    for (const Case& test :
         {Case{16, Gametype::SingleCardHard, cellType::I}, Case{16, Gametype::DualCardEasy, cellType::I},
          Case{11, Gametype::SingleCardEasy, cellType::I}, Case{11, Gametype::DualCardHard, cellType::B},
          Case{50, Gametype::SingleCardEasy, cellType::O}, Case{75, Gametype::SingleCardHard, cellType::O},
          Case{51, Gametype::SingleCardEasy, std::nullopt}, Case{0, Gametype::SingleCardHard, std::nullopt},
          Case{76, Gametype::SingleCardHard, std::nullopt}, Case{5, static_cast<Gametype>(4), std::nullopt}})
        EXPECT_EQ(CellTypeOfNumber(test.number, test.mode), test.letter) << test.number;
}

TEST(NumberValuesBall, TheBackgroundFollowsTheLetterAndANumberWithoutOneKeepsTheAuthoredOne) {
    struct Case {
        Gametype mode;
        int number;
        const char* background;
    };
    for (const Case& test :
         {Case{Gametype::SingleCardHard, 16, "ball_I"}, Case{Gametype::SingleCardEasy, 16, "ball_I"},
          Case{Gametype::SingleCardEasy, 11, "ball_I"}, Case{Gametype::DualCardHard, 11, "ball_B"},
          Case{Gametype::SingleCardEasy, 51, "authored"}, Case{static_cast<Gametype>(7), 3, "authored"}}) {
        engine::Engine engine;
        // The mode is a static shared by the whole process, and it decides which letter the number
        // gets, so it is set before the ball becomes active.
        MenuScript::myGameType = test.mode;
        engine::Object& ball = engine.sceneRoot().createChild("Ball");
        // The ball stays inactive while its background, sprites and value are filled in, so the
        // component's start finds them in place when the ball is activated below.
        ball.setActive(false);
        auto& values = ball.addComponent<NumberValues>();
        auto& background = ball.createChild("Bg").addComponent<engine::Image>();
        background.sprite = sprite("authored");
        values.setBackground(engine::ref(&background), {sprite("ball_B"), sprite("ball_I"), sprite("ball_N"),
                                                        sprite("ball_G"), sprite("ball_O")});
        values.value = test.number;
        ball.setActive(true);
        engine.runFrame(frame);
        EXPECT_EQ(background.sprite->name, test.background) << test.number;
    }
    // Puts a named mode back, since the last case left the static at 7 and later tests in this
    // process would otherwise inherit it.
    MenuScript::myGameType = Gametype::SingleCardEasy;
}

TEST(NumberValuesBall, TheRingStartsAfterTheEntranceFreezesWithTheBallClockAndEmpties) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    screen.playToFirstBall();
    engine::Object& ball = *game.spawnedBalls.front();
    auto& values = *ball.getComponent<NumberValues>();
    // Drawn with its number and letter from the frame it is called in, before its own start.
    EXPECT_EQ(ball.find("Number")->getComponent<engine::Text>()->text, std::to_string(game.currentNumber));
    const auto letter = CellTypeOfNumber(game.currentNumber, Gametype::SingleCardEasy);
    ASSERT_TRUE(letter);
    // The letter's enum value serves as an index into "BINGO", so B must be 0 and O must be 4.
    EXPECT_EQ(ball.find("Letter")->getComponent<engine::Text>()->text,
              std::string(1, "BINGO"[static_cast<std::size_t>(*letter)]));
    screen.runFrames(1); // the ball's start
    // During the entrance the ring is hidden and the background's loop animation plays. Once the
    // ball clock runs, the two swap over.
    EXPECT_FALSE(ball.find("RingBg")->activeSelf());
    EXPECT_TRUE(ball.find("Bg")->getComponent<engine::LoopAnimation>()->playing);
    EXPECT_EQ(ball.find("Number")->getComponent<engine::Text>()->text, std::to_string(values.value));

    screen.runToBallClock();
    EXPECT_TRUE(values.isBallProgressing);
    EXPECT_TRUE(ball.find("RingBg")->activeSelf());
    EXPECT_FALSE(ball.find("Bg")->getComponent<engine::LoopAnimation>()->playing);
    screen.runFor(1.5);
    auto* ring = ball.find("RingBg/Ring")->getComponent<engine::Image>();
    // The ring drains over three seconds, so 1.5 s leaves half. One frame is 1/180 of it, about
    // 0.0056, and the tolerance of 0.01 absorbs a frame either way.
    EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.01f);

    // Clearing this flag must hold the ring as well as the clock. If the ring kept draining, the
    // second that follows would take a third of it and leave about 0.17.
    game.ballTimerStart = false; // a powerup panel opens
    screen.runFor(1);
    EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.01f);
    game.ballTimerStart = true;
    // The ring and the ball clock run out together; whichever counts first in that frame, the
    // ring has emptied by the time the next ball's clock runs.
    screen.runFor(1.6);
    // 1.5 s before the pause and 1.6 s after it make 3.1 s of running clock, just past the three
    // seconds, so a second number has been called.
    EXPECT_EQ(screen.numberCount(), 2);
    screen.runToBallClock();
    screen.runFrames(1);
    // These checks still look at the first ball. Its component switches itself off once its ring
    // is empty.
    EXPECT_FALSE(values.isBallProgressing);
    EXPECT_EQ(ring->fillAmount(), 0.0f);
    EXPECT_FALSE(ball.find("RingBg")->activeSelf());
    EXPECT_FALSE(values.enabled());
    EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Info, "Fill complete!"));
}

TEST(NumberValuesBall, TheAlternativeDrainRunsOnlyWhilePlayRunsAndIgnoresTheBallClock) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    screen.playToFirstBall();
    auto& values = *game.spawnedBalls.front()->getComponent<NumberValues>();
    // With startNumber false the call drains nothing, and current stays at its full three seconds.
    game.startNumber = false;
    values.StartFillingProgressBar();
    EXPECT_EQ(values.current, 3.0f);

    game.startNumber = true;
    values.StartFillingProgressBar(); // drains at once and during the entrance, clock or not
    screen.runFor(0.5);
    EXPECT_FALSE(game.ballTimerStart);
    // The call itself drains one frame and the half second drains the rest: 3 - 0.5 - 1/60 is
    // about 2.483. That ballTimerStart is still false shows this drain does not depend on it.
    EXPECT_NEAR(values.current, 2.5f - static_cast<float>(frame), 0.001f);
}

TEST(ValueTransitionRamp, FallsFromTwoHundredToHundredInThreeSecondsAndLogsEveryFrame) {
    engine::Engine engine;
    auto& ramp = engine.sceneRoot().createChild("Ramp").addComponent<ValueTransition>();
    engine.runFrame(frame);
    EXPECT_EQ(ramp.currentValue, 200.0f);
    runFor(engine, 1.5);
    // Halfway through the three seconds the value is halfway down. One frame lowers it by 100/180,
    // about 0.56, which the tolerance of 0.6 covers.
    EXPECT_NEAR(ramp.currentValue, 150.0f, 0.6f);
    runFor(engine, 1.6);
    // 3.1 s have passed by now, so the exact comparison also shows that the ramp stops on 100 and
    // does not overshoot.
    EXPECT_EQ(ramp.currentValue, 100.0f);
    EXPECT_FALSE(ramp.isTransitioning);
    // The log is emptied after the ramp has finished, so the "100" found next must come from a
    // frame in which nothing was changing any more.
    engine::Log::clearRecent();
    engine.runFrame(frame);
    EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Info, "100"));

    ramp.StartTransition();
    engine.runFrame(frame);
    EXPECT_NEAR(ramp.currentValue, 200.0f, 0.6f);
}

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings store and the play history are process-wide, so both are reset before each
        // test builds its scene.
        engine::SettingsStore::instance().close();
        engine::AudioSystem::clearHistory();
        engine::Object& root = engine.sceneRoot().createChild("Audio");
        // Kept inactive until open(), so a test can write its settings before the manager starts
        // and decides about the music.
        root.setActive(false);
        audio = &root.addComponent<AudioManager>();
        effects = &root.createChild("Effects").addComponent<engine::AudioSource>();
        music = &root.createChild("Music").addComponent<engine::AudioSource>();
        audio->audioSource = engine::ref(effects);
        audio->bgmAudioSource = engine::ref(music);
        audio->bgMusic = clip("bgMusic");
        audio->cellClickSound = clip("cellClick");
    }
    void open() {
        audio->object().setActive(true);
        engine.runFrame(frame);
    }
    static std::vector<engine::PlayRecord> plays() { return engine::AudioSystem::history(); }

    engine::Engine engine;
    AudioManager* audio = nullptr;
    engine::AudioSource* effects = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST_F(AudioManagerTest, MusicStartsLoopingWithTheSceneOnlyWhenSwitchedOn) {
    engine::SettingsStore::instance().setInt("Music", 1);
    open();
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "bgMusic");
    EXPECT_TRUE(plays()[0].loop);

    // Stopping leaves the clip on the source. With Music then set to 0, a direct PlayBgMusic call
    // adds no play, so the history stays at one record.
    audio->StopBgMusic();
    EXPECT_EQ(music->clip->name, "bgMusic");
    engine::SettingsStore::instance().setInt("Music", 0);
    audio->PlayBgMusic();
    EXPECT_EQ(plays().size(), 1u);
}

TEST_F(AudioManagerTest, EffectsPlayOnlyWhileSoundIsOnAndAMissingClipKeepsTheCurrentOne) {
    open();
    EXPECT_TRUE(plays().empty()) << "an absent Music key reads as off";
    audio->PlaySound(audio->cellClickSound);
    EXPECT_TRUE(plays().empty());
    // The setting is read on each call: the same clip that was refused above plays now, without
    // the scene being reopened.
    engine::SettingsStore::instance().setInt("Sound", 1);
    audio->PlaySound(audio->cellClickSound);
    // A null clip neither plays nor replaces the source's clip, so the history keeps one record
    // and the source still holds cellClick.
    audio->PlaySound(nullptr);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "cellClick");
    EXPECT_EQ(effects->clip->name, "cellClick");
}

TEST(ButtonPop, APressShrinksTheButtonAndItBouncesBackAndTheBingoPulseGrowsIt) {
    engine::Engine engine;
    engine::Object& object = engine.sceneRoot().createChild("Button");
    object.addComponent<engine::Image>();
    object.addComponent<engine::Button>();
    object.addComponent<UIButtonClickAnimation>();
    // Only a press is queued, with no release. The next frame handles it, and the button shrinks
    // and returns to full size by itself.
    engine.pushInput({engine::InputEvent::Kind::PointerDown, object.worldRect().center()});
    engine.runFrame(0.025);
    EXPECT_NEAR(object.localScale().x, 0.9f, 1e-4f);
    runFor(engine, 0.3);
    EXPECT_NEAR(object.localScale().x, 1.0f, 1e-4f);

    // The pulse uses the same scale in the other direction, up to 1.1, and must also end at 1 so
    // that repeated pulses do not leave the button resized.
    object.getComponent<UIButtonClickAnimation>()->TweenButtons();
    engine.runFrame(0.05);
    EXPECT_NEAR(object.localScale().x, 1.1f, 1e-4f);
    runFor(engine, 0.3);
    EXPECT_NEAR(object.localScale().x, 1.0f, 1e-4f);
}

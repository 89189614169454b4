/*
 * Checks the motion and layout helpers of the game's screens by stepping an engine in chosen frame
 * lengths and comparing scale, position, alpha and canvas size with values worked out for that
 * moment. Most tests build a small object tree by hand, the popup and scroll tests share theirs
 * through fixtures, and the card switcher runs on a prepared game screen. The motion advances with
 * the frames a test runs, so the sum of the steps so far tells where in a motion each check falls.
 */
#include "core/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "screens/CanvasScaleHandler.h"
#include "screens/CustomScrollview.h"
#include "screens/DualCardSwitcher.h"
#include "screens/PopInOnShow.h"
#include "screens/Popup_TweenUI.h"
#include "screens/PortraitUIScaler.h"
#include "screens/ScreenShape.h"
#include "screens/ShowEffect.h"
#include "screens/UIButtonClickAnimation.h"
#include "tests/support/GameScreen.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

// Runs whole frames of `step` seconds for `seconds` of game time.
void runFor(engine::Engine& engine, double seconds, double step = 1.0 / 60) {
    // The time is rounded to whole frames, so what really passes can differ from the request by up
    // to half a step. Checks close to a turning point have to allow for that.
    const auto frames = std::lround(seconds / step);
    for (long i = 0; i < frames; ++i)
        engine.runFrame(step);
}

// The parent's tree holds the new object and the reference is only for setting up and checking.
// The scene root and the popup root lie at the origin, so a position given here reads back as the
// same world position.
Object& child(Object& parent, const char* name, Vec2 position, Vec2 size = {100, 100}) {
    Object& object = parent.createChild(name);
    object.setAnchoredPosition(position);
    object.rect().sizeDelta = size;
    return object;
}

// --- UIButtonClickAnimation ---

// Frames of 5 ms, so the 0.025 s shrink ends on a frame.
constexpr double pressStep = 0.005;

TEST(UIButtonClickAnimation, APressShrinksTo0_9In0_025SAndBouncesBackToFullSizeBy0_3S) {
    engine::Engine engine;
    Object& object = child(engine.sceneRoot(), "Button", {0, 0}, {300, 120});
    object.addComponent<engine::Image>();
    object.addComponent<engine::Button>();
    object.addComponent<UIButtonClickAnimation>();

    // The button is centred on the origin, so this point lies in its middle.
    engine.pushInput({engine::InputEvent::Kind::PointerDown, {0, 0}});
    engine.runFrame(pressStep);
    EXPECT_GT(object.localScale().x, 0.9f);
    EXPECT_LT(object.localScale().x, 1);
    // Four more frames of 5 ms bring the clock to 0.025 s, the exact end of the shrink.
    runFor(engine, 0.02, pressStep);
    EXPECT_FLOAT_EQ(object.localScale().x, 0.9f);
    EXPECT_FLOAT_EQ(object.localScale().z, 0.9f);
    // Held at 0.9 until the settle begins at 0.05 s, then bouncing back, with pointer up changing nothing.
    runFor(engine, 0.02, pressStep);
    EXPECT_FLOAT_EQ(object.localScale().y, 0.9f);
    // The release comes at 0.045 s, before the settle has begun, and must neither cut the
    // animation short nor start it again.
    engine.pushInput({engine::InputEvent::Kind::PointerUp, {0, 0}});
    runFor(engine, 0.1, pressStep);
    EXPECT_GT(object.localScale().x, 0.9f);
    // Brings the clock to 0.025 + 0.02 + 0.1 + 0.16 = 0.305 s, one frame past the end of the
    // bounce.
    runFor(engine, 0.16, pressStep);
    EXPECT_EQ(object.localScale(), (Vec3{1, 1, 1}));
}

TEST(UIButtonClickAnimation, TweenButtonsGrowsTo1_1In0_05SAndSettlesBy0_3S) {
    engine::Engine engine;
    Object& object = child(engine.sceneRoot(), "Cell", {0, 0});
    auto& pulse = object.addComponent<UIButtonClickAnimation>();
    // Called directly on an object with no Button, so the pulse must work without a press. It
    // grows to 1.1, where a press shrinks to 0.9.
    pulse.TweenButtons();
    runFor(engine, 0.05, pressStep);
    EXPECT_FLOAT_EQ(object.localScale().x, 1.1f);
    runFor(engine, 0.25, pressStep);
    EXPECT_EQ(object.localScale(), (Vec3{1, 1, 1}));
}

// --- Popup_TweenUI ---

// A popup root with the entries named in a case, each a child at its own place, hidden.
class PopupTest : public ::testing::Test {
protected:
    // The root is hidden before the component is added, so a test can fill the entry lists first
    // and the entrance starts only when the popup is shown.
    PopupTest() {
        root = &engine.sceneRoot().createChild("Popup");
        root->rect().sizeDelta = {1080, 1920};
        root->setActive(false);
        popup = &root->addComponent<Popup_TweenUI>();
    }

    Object& entry(const char* name, Vec2 position) { return child(*root, name, position); }

    // Shows the popup and runs the frame in which its entrance starts.
    void show() {
        root->setActive(true);
        engine.runFrame(frame);
    }

    static constexpr double frame = 1.0 / 60;
    engine::Engine engine;
    // Both pointers refer to objects in the engine's tree and are not freed here.
    Object* root = nullptr;
    Popup_TweenUI* popup = nullptr;
};

TEST_F(PopupTest, EntriesComeInOneAfterAnotherWithTheDelayGrowingAcrossTheLists) {
    Object& first = entry("First", {-200, 300});
    Object& second = entry("Second", {200, 300});
    Object& scaled = entry("Scaled", {0, 0});
    Object& fromDown = entry("FromDown", {0, -300});
    Object& fromDownToo = entry("FromDownToo", {0, -400});
    Object& fromLeft = entry("FromLeft", {-100, -500});
    Object& fromRight = entry("FromRight", {100, -500});
    Object& gone = entry("Gone", {0, 0});
    popup->MoveObj = {first.handle(), gone.handle(), second.handle()};
    popup->ScaleObj = {scaled.handle()};
    popup->MoveObj_FromDown = {fromDown.handle(), fromDownToo.handle()};
    popup->MoveObj_FromLeft = {fromLeft.handle()};
    popup->MoveObj_FromRight = {fromRight.handle()};
    // Destroyed only after its handle went into the list, so the list holds a handle whose object
    // is gone, between two live ones.
    gone.destroyImmediate(); // an empty entry takes no turn
    EXPECT_FLOAT_EQ(popup->_delay, 0.15f);

    root->setActive(true);
    EXPECT_FLOAT_EQ(popup->_delay, 0.1f);
    // The popup makes itself the shared instance as soon as it is shown, before a frame has run.
    EXPECT_EQ(Popup_TweenUI::_instance.get(), popup);
    // The entrance starts in the next frame.
    EXPECT_EQ(first.worldPosition().y, 300);
    // A move entry adds 0.2 s to the delay and each other kind adds 0.1 s. Two moves and five
    // others make 2 × 0.2 + 5 × 0.1 = 0.9, one step past the start of the last entry.
    engine.runFrame(frame);
    // Delays: first 0, second 0.2, scaled 0.4, from below 0.5 and 0.6, left 0.7, right 0.8.
    EXPECT_FLOAT_EQ(popup->_delay, 0.9f);
    EXPECT_GT(first.worldPosition().y, 300);
    EXPECT_LT(first.worldPosition().y, 1000);
    // Entries still waiting are already at their starting places, outside the layout or at scale
    // 0, so they are not seen at rest before their turn.
    EXPECT_FLOAT_EQ(second.worldPosition().y, 1000);
    EXPECT_EQ(scaled.localScale(), (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(fromDown.worldPosition().y, -1000);
    EXPECT_FLOAT_EQ(fromDownToo.worldPosition().y, -1000);
    EXPECT_FLOAT_EQ(fromLeft.worldPosition().x, -2000);
    EXPECT_FLOAT_EQ(fromRight.worldPosition().x, 2000);

    // At about 0.27 s the first entry has arrived and the second, which starts at 0.2 s, is on its
    // way.
    runFor(engine, 0.25);
    EXPECT_FLOAT_EQ(first.worldPosition().y, 300);
    EXPECT_LT(second.worldPosition().y, 1000);
    EXPECT_EQ(scaled.localScale(), (Vec3{0, 0, 0}));
    // At about 0.47 s the scaled entry, due at 0.4 s, has begun, while the last one still waits
    // for 0.8 s.
    runFor(engine, 0.2);
    EXPECT_GT(scaled.localScale().x, 0);
    EXPECT_FLOAT_EQ(fromRight.worldPosition().x, 2000);
    // At about 1.17 s even the entry that started at 0.8 s is back at its authored place.
    runFor(engine, 0.7);
    EXPECT_FLOAT_EQ(second.worldPosition().y, 300);
    EXPECT_EQ(scaled.localScale(), (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(fromDown.worldPosition().y, -300);
    EXPECT_FLOAT_EQ(fromDownToo.worldPosition().y, -400);
    EXPECT_FLOAT_EQ(fromLeft.worldPosition().x, -100);
    EXPECT_FLOAT_EQ(fromRight.worldPosition().x, 100);
}

TEST_F(PopupTest, TwoMoveEntriesAndOneScaleEntryStartAt0_0_2And0_4S) {
    Object& first = entry("First", {0, 200});
    Object& second = entry("Second", {0, -200});
    Object& scaled = entry("Scaled", {0, 0});
    popup->MoveObj = {first.handle(), second.handle()};
    popup->ScaleObj = {scaled.handle()};
    show();
    struct Check {
        double at; // seconds after the entrance started
        bool secondMoving;
        bool scaledGrowing;
    };
    // The show helper has already run one frame of the entrance, so the count starts there and not
    // at 0.
    double elapsed = 1.0 / 60;
    for (const Check& check : {Check{0.19, false, false}, Check{0.22, true, false}, Check{0.39, true, false},
                               Check{0.42, true, true}}) {
        // Rounding to whole frames puts the four checks at frames 11, 13, 23 and 25, which is
        // 0.183, 0.217, 0.383 and 0.417 s. Each stays on the intended side of 0.2 or 0.4 s.
        runFor(engine, check.at - elapsed);
        elapsed = check.at;
        // At 1000 the entry is still parked above; anything lower means that it has started.
        EXPECT_EQ(second.worldPosition().y < 1000, check.secondMoving) << check.at;
        EXPECT_EQ(scaled.localScale().x > 0, check.scaledGrowing) << check.at;
    }
}

TEST_F(PopupTest, APopupWithOnlyEmptyEntriesShowsAtOnceWithNoMotion) {
    Object& gone = entry("Gone", {0, 0});
    popup->ScaleObj = {gone.handle()};
    // Two kinds of empty entry: a handle whose object is destroyed below, and one that was not set
    // to begin with.
    popup->MoveObj_FromDown = {gone.handle(), {}};
    gone.destroyImmediate();
    show();
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_FALSE(tween::isTweening(*root));
    // No entry took a turn, so nothing was added to the delay.
    EXPECT_FLOAT_EQ(popup->_delay, 0);
}

TEST_F(PopupTest, AlphaEntriesTurnTransparentKeepingTheirColour) {
    Object& faded = entry("Faded", {0, 0});
    auto& picture = faded.addComponent<engine::Image>();
    picture.color = {0.2f, 0.4f, 0.6f, 1};
    popup->AlphaObjs = {faded.handle()};
    show();
    // Only the alpha goes to 0; red, green and blue keep their authored values.
    EXPECT_EQ(picture.color, (engine::Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(PopupTest, TweenOutHidesAtOnceAndAPopupHiddenBeforeItsEntranceStaysHidden) {
    Object& scaled = entry("Scaled", {0, 0});
    popup->ScaleObj = {scaled.handle()};
    show();
    // One frame into the entrance the popup has to vanish within the call, with no closing motion.
    popup->Call_TweenOut();
    EXPECT_FALSE(root->activeInHierarchy());

    // Shown and hidden again before a frame has run, so the entrance that was due in the next
    // frame must not start or bring the popup back.
    root->setActive(true);
    root->setActive(false);
    runFor(engine, 0.5);
    EXPECT_FALSE(root->activeInHierarchy());
}

// --- CustomScrollview ---

// A 800-wide viewport, pivoted at its left edge, holding 1400-wide content anchored there.
class ScrollTest : public ::testing::Test {
protected:
    ScrollTest() {
        Object& view = child(engine.sceneRoot(), "View", {-400, 0}, {800, 300});
        view.rect().pivot = {0, 0.5f};
        scroll = &view.addComponent<engine::ScrollView>();
        content = &view.createChild("Content");
        // With anchors and pivot on the viewport's left edge, the content's x is the distance
        // between the two left edges: 0 shows the left end, and negative values scroll to the
        // right.
        content->rect().anchorMin = {0, 0.5f};
        content->rect().anchorMax = {0, 0.5f};
        content->rect().pivot = {0, 0.5f};
        content->rect().sizeDelta = {1400, 300};
        content->addComponent<engine::Image>();
        // Starts well away from the left end, so the start-up glide has a distance to cover.
        content->setAnchoredPosition({-450, 0});
        scroll->content = content->handle();
        scroll->viewport = view.handle();
        glide = &view.addComponent<CustomScrollview>();
        glide->scrollRect = engine::ref(scroll);
        glide->content = content->handle();
    }

    float x() const { return content->anchoredPosition().x; }

    engine::Engine engine;
    engine::ScrollView* scroll = nullptr;
    Object* content = nullptr;
    CustomScrollview* glide = nullptr;
};

TEST_F(ScrollTest, TheContentGlidesToItsLeftEndOnceFourSecondsAfterTheStart) {
    engine.runFrame(0.1);
    // After the first frame the target is still the starting place, so the glide has not been set
    // off yet.
    EXPECT_EQ(glide->targetPosition, (Vec2{-450, 0}));
    // 39 frames of 0.1 s make 3.9 s, just before the glide is due at 4 s.
    runFor(engine, 3.8, 0.1);
    EXPECT_FLOAT_EQ(x(), -450);
    // Brings the clock to 4.7 s, with the content between its start and the left end.
    runFor(engine, 0.8, 0.1);
    EXPECT_GT(x(), -450);
    EXPECT_LT(x(), 0);
    runFor(engine, 1, 0.1);
    EXPECT_FLOAT_EQ(x(), 0);
    // Another 6 s is longer than the first wait, so a glide that started again would have had time
    // to show.
    runFor(engine, 6, 0.1);
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(ScrollTest, WhileDraggedTheContentIsPulledTowardsTheNearerEnd) {
    runFor(engine, 6, 0.1); // past the start-up glide
    struct Case {
        float from;
        double frameTime;
        float expected;
    };
    // The right end is at -(1400 - 800) = -600; each frame takes frame time x 5 of the remaining way.
    const std::vector<Case> cases{{-100, 0.1, -50},
                                  {-500, 0.1, -550},
                                  {-290, 0.02, -290 * 0.9f},
                                  {-310, 0.02, -310 + (-600 + 310) * 0.1f},
                                  {-100, 0.5, 0},
                                  {-500, 0.25, -600}};
    // The nearer end changes at the midpoint, -300, so -290 is pulled to 0 and -310 to -600. A
    // frame of 0.1 s takes 0.1 × 5 = half of the way, from -100 to -50. For 0.5 s the product is
    // 2.5, which has to be capped at 1 so that the content lands on the end and does not shoot
    // past it.
    for (const Case& test : cases) {
        // The odd y of 7 shows that the pull changes x only.
        content->setAnchoredPosition({test.from, 7});
        glide->OnDragBegin();
        engine.runFrame(test.frameTime);
        glide->OnDragEnd();
        EXPECT_NEAR(x(), test.expected, 0.01f) << "from " << test.from;
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, 7);
    }
    // Released, it stays where it is.
    content->setAnchoredPosition({-200, 0});
    runFor(engine, 1, 0.1);
    EXPECT_FLOAT_EQ(x(), -200);
}

// --- PortraitUIScaler and CanvasScaleHandler ---

TEST(PortraitUIScaler, FitsTheLargestRectangleOfTheReferenceAspect) {
    struct Case {
        Vec2 screen;
        Vec2 fitted;
    };
    // The shape kept is 1080 to 1920. A screen of 1440 by 2960 is too tall for it, so the width
    // stays and the height becomes 1440 × 1920 / 1080 = 2560. One of 1536 by 2048 is too wide, so
    // the height stays and the width becomes 2048 × 1080 / 1920 = 1152.
    const std::vector<Case> cases{{{1440, 2960}, {1440, 2560}},
                                  {{1080, 1920}, {1080, 1920}},
                                  {{1536, 2048}, {1152, 2048}},
                                  {{1080, 2400}, {1080, 1920}},
                                  {{405, 720}, {405, 720}}};
    for (const Case& test : cases) {
        const Vec2 fitted = PortraitUIScaler::FitSize(test.screen, {1080, 1920});
        EXPECT_NEAR(fitted.x, test.fitted.x, 0.5f) << test.screen.x << "x" << test.screen.y;
        EXPECT_NEAR(fitted.y, test.fitted.y, 0.5f) << test.screen.x << "x" << test.screen.y;
    }
}

TEST(PortraitUIScaler, SizesItsElementToCoverTheFittedPixels) {
    engine::Engine engine;
    engine.setScreenSize({1440, 2960});
    Object& root = engine.sceneRoot();
    root.addComponent<engine::CanvasScaler>();
    Object& element = child(root, "Frame", {0, 0}, {1080, 1920});
    element.addComponent<PortraitUIScaler>().uiElement = element.handle();
    engine.runFrame(1.0 / 60);
    // Element sizes are in canvas units, so they are multiplied by the canvas scale to compare
    // them with the fitted size in pixels.
    EXPECT_NEAR(element.size().x * engine.canvasScale(), 1440, 0.5f);
    EXPECT_NEAR(element.size().y * engine.canvasScale(), 2560, 0.5f);
}

// The canvas follows the screen's shape, and follows it again when the screen changes size: 1080
// units wide on a phone, 1920 tall on a portrait tablet, 1080 tall in landscape.
TEST(CanvasScaleHandler, FitsTheCanvasToTheScreensShapeAndRefitsItOnAResize) {
    struct Case {
        Vec2 screen;
        ScreenShape shape;
        Vec2 canvas;
    };
    // One side of the canvas is fixed by the shape and the other follows the screen: 540 by 1170
    // gives 1080 × 1170 / 540 = 2340 in height, and 768 by 1024 gives 1920 × 768 / 1024 = 1440 in
    // width. A square screen counts as landscape.
    const std::vector<Case> cases{
        {{540, 960}, ScreenShape::PortraitPhone, {1080, 1920}},
        {{540, 1170}, ScreenShape::TallPhone, {1080, 2340}},
        {{768, 1024}, ScreenShape::TabletPortrait, {1440, 1920}},
        {{1024, 768}, ScreenShape::Landscape, {1440, 1080}},
        {{1280, 720}, ScreenShape::Landscape, {1920, 1080}},
        {{844, 390}, ScreenShape::Landscape, {2337.2f, 1080}},
        {{1000, 1000}, ScreenShape::Landscape, {1080, 1080}},
    };
    // One engine serves all the cases, so each case after the first is also a resize from the one
    // before.
    engine::Engine engine;
    engine.setScreenSize({540, 960});
    Object& root = engine.sceneRoot();
    root.addComponent<engine::CanvasScaler>();
    root.addComponent<CanvasScaleHandler>();
    for (const Case& test : cases) {
        SCOPED_TRACE(fmt::format("{}x{}", test.screen.x, test.screen.y));
        EXPECT_EQ(ScreenShapeFor(test.screen), test.shape);
        engine.setScreenSize(test.screen);
        // The new size must have reached the canvas by the end of a single frame.
        engine.runFrame(1.0 / 60);
        EXPECT_NEAR(engine.canvasSize().x, test.canvas.x, 0.5f);
        EXPECT_NEAR(engine.canvasSize().y, test.canvas.y, 0.5f);
    }
}

} // namespace

// --- PopInOnShow and ShowEffect ---

TEST(PopInOnShow, EachShowGrowsTheTargetFromNothingToItsAuthoredScaleEvenAfterAPopCutShort) {
    engine::Engine engine;
    Object& popup = child(engine.sceneRoot(), "Popup", {0, 0});
    Object& dialog = child(popup, "Dialog", {0, 0});
    // A scale other than 1 tells a return to the authored scale from a return to plain full size.
    dialog.setLocalScale({0.8f, 0.8f, 1});
    popup.setActive(false); // authored hidden: the pop reads its target's scale when first shown
    auto& pop = popup.addComponent<PopInOnShow>();
    pop.target = dialog.handle();
    pop.seconds = 0.3f;

    // Both passes hide the popup at 0.15 s, halfway through the 0.3 s pop. If the scale were read
    // again on each show, the cut value would be taken for the authored one and the dialog would
    // end up too small.
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show == 0 ? "first show" : "shown again halfway through the pop");
        popup.setActive(true);
        // No frame has run since the popup was shown, so the dialog must be at zero at once and
        // not flash at full size first.
        EXPECT_FLOAT_EQ(dialog.localScale().x, 0);
        EXPECT_FLOAT_EQ(dialog.localScale().z, 1) << "only width and height pop";
        runFor(engine, 0.15);
        EXPECT_GT(dialog.localScale().x, 0);
        popup.setActive(false);
    }
    popup.setActive(true);
    runFor(engine, 0.4);
    EXPECT_FLOAT_EQ(dialog.localScale().x, 0.8f) << "back to the authored scale, not the one it was cut at";
}

TEST(ShowEffect, AnEffectWithAFadeOutHidesItselfAndPlaysAgainFromTheStartOnTheNextShow) {
    engine::Engine engine;
    Object& effect = child(engine.sceneRoot(), "Effect", {0, 0});
    auto& play = effect.addComponent<ShowEffect>();
    // The three parts add up to 0.2 + 0.3 + 0.2 = 0.7 s from showing to hiding.
    play.fadeInSeconds = 0.2f;
    play.holdSeconds = 0.3f;
    play.fadeOutSeconds = 0.2f;
    play.growFrom = 0.5f;
    effect.setActive(false);

    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show == 0 ? "first show" : "second show");
        effect.setActive(true);
        // Fetched only after showing, because the test adds no group itself and relies on the
        // effect to bring one.
        auto* group = effect.getComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr) << "the effect fades through a canvas group of its own";
        EXPECT_FLOAT_EQ(group->alpha, 0);
        EXPECT_FLOAT_EQ(effect.localScale().x, 0.5f);
        // 0.3 s lies inside the hold, which runs from 0.2 to 0.5 s.
        runFor(engine, 0.3);
        EXPECT_FLOAT_EQ(group->alpha, 1) << "faded in and holding";
        EXPECT_TRUE(effect.activeSelf());
        // Brings the clock to 0.75 s, just past the end of the fade-out at 0.7 s.
        runFor(engine, 0.45);
        EXPECT_FALSE(effect.activeSelf()) << "hidden once faded out";
        // The growth from 0.5 must leave the object at its own scale, so that the second pass
        // starts from the same state.
        EXPECT_FLOAT_EQ(effect.localScale().x, 1);
    }
}

// --- DualCardSwitcher ---

TEST(DualCardSwitcher, ATabSlidesToItsCardWithTheCardsLockedAndMakesItCurrentAtTheEnd) {
    testsupport::GameScreen screen(Gametype::DualCardEasy);
    GameController& game = screen.game();
    Object& board = *game.dualBoard;
    auto& cardsGroup = board.addComponent<engine::CanvasGroup>();
    auto& switcher = board.addComponent<DualCardSwitcher>();
    switcher.game = engine::ref(&game);
    switcher.content = game.boardTransform;
    // Views and tabs are paired by their order, and ShowCard counts cards from 1, so the first
    // entry of each list belongs to card 1.
    switcher.views = {game.dualboardBoard1, game.dualboardBoard2};
    switcher.tabs = {game.card1_Btn, game.card2_Btn};
    switcher.cards = engine::ref(&cardsGroup);
    // The content moves left by one step for each card: card 1 rests at 0 and card 2 at -1080.
    switcher.cardStep = 1080;
    switcher.slideSeconds = 0.3f;

    // The checks that follow run before a single frame, so they describe what the call itself
    // changes, ahead of the slide.
    switcher.ShowCard(2);
    EXPECT_TRUE(game.dualboardBoard1->activeSelf()) << "both cards show while sliding";
    EXPECT_TRUE(game.dualboardBoard2->activeSelf());
    // The cards take no input during the slide, while the game still treats card 1 as the current
    // one although card 2 is coming into view.
    EXPECT_FALSE(cardsGroup.interactable);
    EXPECT_FALSE(game.card2_Btn->interactable);
    EXPECT_TRUE(game.atFirstBoard) << "card 1 stays current until the slide ends";
    // Longer than the 0.3 s slide, so the change of current card at its end has happened too.
    screen.runFor(0.4);
    EXPECT_FLOAT_EQ(game.boardTransform->anchoredPosition().x, -1080);
    EXPECT_TRUE(game.atSecondBoard);
    EXPECT_FALSE(game.dualboardBoard1->activeSelf());
    EXPECT_TRUE(cardsGroup.interactable);

    // The way back must undo everything: the position, the current card, and which of the two tabs
    // can be pressed.
    switcher.ShowCard(1);
    screen.runFor(0.4);
    EXPECT_FLOAT_EQ(game.boardTransform->anchoredPosition().x, 0);
    EXPECT_TRUE(game.atFirstBoard);
    EXPECT_TRUE(game.card2_Btn->interactable);
    EXPECT_FALSE(game.card1_Btn->interactable);
}

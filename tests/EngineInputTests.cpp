/*
 * Drives the engine with made-up input and checks who receives it: taps, drags, focus and
 * background changes, the back key and typed text. Events are queued with pushInput and handled in
 * runFrame, so the tests push, run a frame and then read counters kept by handlers or small
 * components. The later tests put full-screen overlays on top, which take the back key and stop
 * game time beneath them while real time goes on.
 */
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60;

// The Image gives the box a graphic for the hit test to find. A 300 by 100 box at {0, 0} has {10,
// 10} inside it and {400, 10} outside.
Object& makeBox(Object& parent, const char* name, Vec2 position, Vec2 size) {
    Object& box = parent.createChild(name);
    box.setAnchoredPosition(position);
    box.rect().sizeDelta = size;
    box.addComponent<Image>();
    return box;
}

// Press and release are handled in a single frame, which is enough for a click. Tests that must
// look between the two push the events themselves.
void tap(Engine& engine, Vec2 at) {
    engine.pushInput({InputEvent::Kind::PointerDown, at});
    engine.pushInput({InputEvent::Kind::PointerUp, at});
    engine.runFrame(frame);
}

struct Clicks {
    int count = 0;
    // The handler captures this counter's address, so the counter must stay where it is while taps
    // can still reach the button.
    void attach(Object& object) {
        object.addComponent<Button>().addClickHandler([this] { ++count; });
    }
};

} // namespace

TEST(EngineInput, TapReachesTheTopmostButtonAndNotWhatABlockingOverlayCovers) {
    Engine engine;
    Clicks below;
    Object& button = makeBox(engine.sceneRoot(), "Play", {0, 0}, {300, 100});
    below.attach(button);

    tap(engine, {10, 10});
    EXPECT_EQ(below.count, 1);
    tap(engine, {400, 10});
    EXPECT_EQ(below.count, 1) << "outside the button";

    // A popup backdrop drawn later covers the button and takes the tap itself.
    Object& backdrop = makeBox(engine.sceneRoot(), "Backdrop", {0, 0}, {1080, 1920});
    tap(engine, {10, 10});
    EXPECT_EQ(below.count, 1);
    EXPECT_EQ(engine.hitTest({10, 10}), &backdrop);

    // A graphic that does not block taps lets them through; so does a hidden overlay.
    backdrop.getComponent<Image>()->blocksTaps = false;
    tap(engine, {10, 10});
    EXPECT_EQ(below.count, 2);
    backdrop.getComponent<Image>()->blocksTaps = true;
    backdrop.setActive(false);
    tap(engine, {10, 10});
    EXPECT_EQ(below.count, 3);
}

TEST(EngineInput, ChildGraphicClicksItsParentButtonUnlessNotInteractable) {
    Engine engine;
    Clicks clicks;
    Object& button = makeBox(engine.sceneRoot(), "Bingo", {0, 0}, {300, 100});
    clicks.attach(button);
    // The label lies over the button's centre, so the tap lands on the child, which has no Button
    // of its own, and the click is passed up to the parent.
    makeBox(button, "Label", {0, 0}, {200, 60});
    tap(engine, {0, 0});
    EXPECT_EQ(clicks.count, 1);

    button.getComponent<Button>()->setInteractable(false);
    tap(engine, {0, 0});
    // Switched back on before the CanvasGroup is added, so that the second tap can be stopped by
    // the group alone.
    button.getComponent<Button>()->setInteractable(true);
    button.addComponent<CanvasGroup>().interactable = false;
    tap(engine, {0, 0});
    EXPECT_EQ(clicks.count, 1);
}

TEST(EngineInput, PressReleasedElsewhereIsNoClickAndPointerDownFiresOnPress) {
    Engine engine;
    Clicks clicks;
    Object& button = makeBox(engine.sceneRoot(), "Cell", {0, 0}, {100, 100});
    clicks.attach(button);
    int downs = 0;
    button.getComponent<Button>()->addPointerDownHandler([&] { ++downs; });
    // Press and release go in separate frames so that the state in between can be read.
    engine.pushInput({InputEvent::Kind::PointerDown, {0, 0}});
    engine.runFrame(frame);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(button.getComponent<Button>()->pressed());
    // {500, 500} lies outside the 100 by 100 cell. The release still ends the pressed state, but a
    // click needs it to come on the button.
    engine.pushInput({InputEvent::Kind::PointerUp, {500, 500}});
    engine.runFrame(frame);
    EXPECT_EQ(clicks.count, 0);
    EXPECT_FALSE(button.getComponent<Button>()->pressed());
}

TEST(EngineInput, DragMovesScrollContentAndCancelsTheTap) {
    Engine engine;
    Object& view = makeBox(engine.sceneRoot(), "Boards", {0, 0}, {1080, 800});
    auto& scroll = view.addComponent<ScrollView>();
    Object& content = view.createChild("Content");
    // Anchor and pivot at the left edge make anchored x = 0 the start of the content. With 2160
    // units of content in a view of 1080, x runs from 0 down to -1080, and the normalized position
    // is -x / 1080.
    content.rect().anchorMin = content.rect().anchorMax = {0, 0.5f};
    content.rect().pivot = {0, 0.5f};
    content.rect().sizeDelta = {2160, 800};
    scroll.content = content.handle();
    Clicks clicks;
    clicks.attach(makeBox(content, "Cell", {540, 0}, {200, 200}));
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0);

    engine.pushInput({InputEvent::Kind::PointerDown, {0, 0}});
    // Two moves of -300 within one frame must add up to -600, which gives 600 / 1080, about 0.556.
    engine.pushInput({InputEvent::Kind::PointerMove, {-300, 0}});
    engine.pushInput({InputEvent::Kind::PointerMove, {-600, 0}});
    engine.pushInput({InputEvent::Kind::PointerUp, {-600, 0}});
    engine.runFrame(frame);
    EXPECT_EQ(clicks.count, 0);
    EXPECT_FLOAT_EQ(content.anchoredPosition().x, -600);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 600.0f / 1080.0f, 1e-5);

    scroll.setHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content.anchoredPosition().x, -1080);
    scroll.drag({-500, 0});
    EXPECT_FLOAT_EQ(content.anchoredPosition().x, -1080) << "clamped at the right end";
}

TEST(EngineInput, BackKeyIsSeenForOneFrameAndFocusReachesComponents) {
    Engine engine;
    struct FocusWatcher : Component {
        std::vector<bool> seen;
        void onApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
    };
    auto& watcher = engine.sceneRoot().createChild("Watcher").addComponent<FocusWatcher>();
    engine.pushInput({InputEvent::Kind::Back, {}});
    engine.pushInput({InputEvent::Kind::FocusLost, {}});
    engine.pushInput({InputEvent::Kind::FocusGained, {}});
    engine.runFrame(frame);
    EXPECT_TRUE(engine.backKeyPressed());
    engine.runFrame(frame);
    EXPECT_FALSE(engine.backKeyPressed());
    EXPECT_EQ(watcher.seen, (std::vector<bool>{false, true}));
}

TEST(EngineInput, OnlyTripsToTheBackgroundAndBackReachComponentsAsPauses) {
    Engine engine;
    struct Watcher : Component {
        std::vector<bool> pauses;
        int focusChanges = 0;
        void onApplicationPause(bool paused) override { pauses.push_back(paused); }
        void onApplicationFocus(bool) override { ++focusChanges; }
    };
    auto& watcher = engine.sceneRoot().createChild("Watcher").addComponent<Watcher>();
    engine.pushInput({InputEvent::Kind::FocusLost, {}});
    engine.pushInput({InputEvent::Kind::FocusGained, {}});
    engine.runFrame(frame);
    EXPECT_TRUE(watcher.pauses.empty()) << "focus alone";
    EXPECT_EQ(watcher.focusChanges, 2);

    // Minimised and then hidden, restored and then shown: one trip each way.
    for (auto kind : {InputEvent::Kind::AppBackground, InputEvent::Kind::AppBackground})
        engine.pushInput({kind, {}});
    // Both events are handled in this frame, but the second finds the app already in the
    // background and passes nothing on.
    engine.runFrame(frame);
    EXPECT_TRUE(engine.inBackground());
    for (auto kind : {InputEvent::Kind::AppForeground, InputEvent::Kind::AppForeground})
        engine.pushInput({kind, {}});
    engine.runFrame(frame);
    EXPECT_FALSE(engine.inBackground());
    EXPECT_EQ(watcher.pauses, (std::vector<bool>{true, false}));
}

namespace {

// An overlay as the adverts and the consent form use it: it covers while its object is shown.
struct Overlay : Component {
    int backs = 0;
    // Read in onEnable, so it must be set before the object is shown; a later change waits for the
    // next showing.
    bool ignoresBack = false;
    // Registering on showing puts the overlay above those already registered. An empty handler
    // still takes the back key and does nothing with it.
    void onEnable() override {
        if (ignoresBack)
            engine().addOverlay(*this, {});
        else
            engine().addOverlay(*this, [this] { ++backs; });
    }
    // Also runs when a shown object is destroyed, so the engine keeps no callback to a component
    // that is gone.
    void onDisable() override { engine().removeOverlay(*this); }
};

Overlay& addOverlay(Engine& engine, const char* name, bool ignoresBack = false) {
    Object& object = engine.keptRoot().createChild(name);
    // Hidden while the component is added, because onEnable picks the handler and must find
    // ignoresBack already set.
    object.setActive(false);
    auto& overlay = object.addComponent<Overlay>();
    overlay.ignoresBack = ignoresBack;
    object.setActive(true);
    return overlay;
}

void pressBack(Engine& engine) {
    engine.pushInput({InputEvent::Kind::Back, {}});
    engine.runFrame(frame);
}

} // namespace

TEST(EngineInput, TheBackKeyGoesToTheTopmostFullScreenOverlayAndNeverBelow) {
    Engine engine;
    Overlay& form = addOverlay(engine, "Form", true);
    Overlay& advert = addOverlay(engine, "Advert");
    EXPECT_TRUE(engine.covered());

    pressBack(engine);
    EXPECT_EQ(advert.backs, 1);
    EXPECT_FALSE(engine.backKeyPressed()) << "the screens below do not see it";

    // Hidden, the advert covers no more: the form below takes the key and ignores it.
    advert.object().setActive(false);
    pressBack(engine);
    EXPECT_EQ(advert.backs, 1);
    EXPECT_FALSE(engine.backKeyPressed());
    EXPECT_TRUE(engine.covered());

    // Shown again, it is on top again; destroyed, it is gone from the list.
    advert.object().setActive(true);
    pressBack(engine);
    EXPECT_EQ(advert.backs, 2);
    advert.object().destroy();
    form.object().destroy();
    engine.runFrame(frame);
    EXPECT_FALSE(engine.covered());
    pressBack(engine);
    EXPECT_TRUE(engine.backKeyPressed());
}

TEST(EngineInput, GameTimeStandsStillWhileAFullScreenOverlayCoversTheApp) {
    Engine engine;
    struct Clock : Component {
        double counted = 0;
        int waits = 0;
        // Adds up the game time given to updates, so the sum stays equal under the overlay whether
        // updates are skipped or run with a delta of 0.
        void update() override { counted += engine().time().deltaTime; }
        Task Waiting() {
            co_await wait(0.5);
            ++waits;
        }
    };
    Object& screen = engine.sceneRoot().createChild("Screen");
    auto& clock = screen.addComponent<Clock>();
    engine.runFrame(frame);
    clock.startTask(clock.Waiting());
    bool called = false;
    clock.invoke("Later", 0.5, [&] { called = true; });

    Overlay& advert = addOverlay(engine, "Advert");
    const double gameTime = engine.time().time;
    const double counted = clock.counted;
    // 120 frames are 2 s, four times the 0.5 s that the task and the delayed call wait for, so
    // both would have fired had their timers run on.
    for (int i = 0; i < 120; ++i)
        engine.runFrame(frame);
    EXPECT_EQ(engine.time().time, gameTime);
    EXPECT_EQ(clock.counted, counted);
    EXPECT_EQ(clock.waits, 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine.time().timeScale, 1) << "the time scale is the game's own";
    EXPECT_NEAR(engine.time().unscaledTime, 121 * frame, 1e-9) << "real time goes on";

    advert.object().destroy();
    // Once uncovered, the waits still need their full 0.5 s, or 30 frames; the 31st leaves room
    // for rounding in the sum.
    for (int i = 0; i < 31; ++i)
        engine.runFrame(frame);
    EXPECT_EQ(clock.waits, 1);
    EXPECT_TRUE(called);
}

// A slow frame gathers keys typed quickly: Backspace stays where it came among the characters, and
// the text is seen for that frame only.
TEST(EngineInput, TextTypedInOneFrameKeepsBackspaceInItsPlace) {
    Engine engine;
    engine.pushInput({InputEvent::Kind::TextInput, {}, 0, Key::Enter, "ab"});
    engine.pushInput({InputEvent::Kind::KeyDown, {}, 0, Key::Backspace});
    engine.pushInput({InputEvent::Kind::TextInput, {}, 0, Key::Enter, "c"});
    engine.runFrame(frame);
    // Four characters: a, b, backspace, c. Applied in order they leave "ac"; with the backspace
    // moved to the end they would leave "ab".
    EXPECT_EQ(engine.textTyped(), "ab\bc");
    EXPECT_TRUE(engine.keyPressed(Key::Backspace));
    engine.runFrame(frame);
    EXPECT_EQ(engine.textTyped(), "");
}

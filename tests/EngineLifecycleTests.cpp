/*
 * Checks the order in which the engine calls components and how objects live: scene loads, showing
 * and hiding, updates in tree order, looping animations, destruction, kept objects and rectangles.
 * Recorder writes its calls to a journal shared with the test, and its onUpdate hook lets a test
 * change the tree in the middle of the update phase. Many tests clear the journal, run a frame and
 * compare the exact sequence. Single and KeptSingle hold their instance in static members that
 * outlive a test, so the tests that use them reset those members.
 */
#include "platform/engine/Engine.h"
#include "platform/ui/LoopAnimation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every lifecycle call as "<label>.<call>" in a shared journal.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    std::function<void()> onStart;
    // Runs inside the update phase, after the call is noted, so whatever the hook causes comes
    // later in the journal. An empty hook is skipped.
    std::function<void()> onUpdate;

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override {
        note("start");
        if (onStart)
            onStart();
    }
    void update() override {
        note("update");
        if (onUpdate)
            onUpdate();
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* call) { journal_.push_back(label_ + "." + call); }

    std::vector<std::string>& journal_;
    std::string label_;
};

constexpr double frame = 1.0 / 60;

} // namespace

TEST(EngineLifecycle, SceneLoadRunsAwakeAndEnableThenStartBeforeFirstUpdate) {
    Engine engine;
    std::vector<std::string> journal;
    engine.registerScene(0, [&](Object& root) {
        Object& parent = root.createChild("Parent");
        parent.addComponent<Recorder>(journal, "parent");
        Object& hidden = parent.createChild("Hidden");
        // Hidden before the component is added, so loading the scene does not wake it; awake waits
        // until the object is first shown.
        hidden.setActive(false);
        hidden.addComponent<Recorder>(journal, "hidden");
        parent.createChild("Child").addComponent<Recorder>(journal, "child");
    });
    engine.loadScene(0);
    // Parents come before children, and one object's awake and enable are both done before the
    // next object's awake.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"parent.awake", "parent.enable", "child.awake", "child.enable"}));

    journal.clear();
    engine.runFrame(frame);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"parent.start", "child.start", "parent.update", "child.update"}));

    // Showing an object runs awake and onEnable inside the call; start waits for the next frame.
    journal.clear();
    engine.findObject("Hidden")->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden.awake", "hidden.enable"}));
    journal.clear();
    engine.runFrame(frame);
    // The newcomer starts before the updates begin and is then updated at its place in the tree,
    // between parent and child, not at the end.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"hidden.start", "parent.update", "hidden.update", "child.update"}));
}

TEST(EngineLifecycle, HideShowAndDestroyCallOnce) {
    Engine engine;
    std::vector<std::string> journal;
    Object& object = engine.sceneRoot().createChild("Thing");
    object.addComponent<Recorder>(journal, "thing");
    engine.runFrame(frame);
    journal.clear();

    // Asking for the current state calls nothing: three calls here give one disable and one
    // enable.
    object.setActive(false);
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"thing.disable", "thing.enable"}));

    journal.clear();
    WeakRef<Object> handle = object.handle();
    engine.runFrame(frame);
    object.destroy(); // outside a frame: at once
    EXPECT_FALSE(handle);
    // A shown object is disabled before it is destroyed, so cleanup in onDisable also covers
    // destruction.
    EXPECT_EQ(journal, (std::vector<std::string>{"thing.update", "thing.disable", "thing.destroy"}));
}

TEST(EngineLifecycle, UpdatesFollowTreeOrderThroughReorderingDisablingAndReparenting) {
    Engine engine;
    std::vector<std::string> journal;
    Object& root = engine.sceneRoot();
    Object& a = root.createChild("A");
    auto& first = a.addComponent<Recorder>(journal, "a");
    Object& b = root.createChild("B");
    auto& second = b.addComponent<Recorder>(journal, "b");
    Object& c = root.createChild("C");
    c.addComponent<Recorder>(journal, "c");
    Object& kept = root.createChild("Kept");
    kept.addComponent<Recorder>(journal, "kept");
    // Kept objects are updated after those of the scene, so kept.update stays last however the
    // siblings are moved.
    engine.keepAcrossScenes(kept);
    engine.runFrame(frame);

    auto updatesOfOneFrame = [&] {
        journal.clear();
        engine.runFrame(frame);
        return journal;
    };
    using Journal = std::vector<std::string>;
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"a.update", "b.update", "c.update", "kept.update"}));
    c.setAsFirstSibling();
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"c.update", "a.update", "b.update", "kept.update"}));
    // Two ways to stop updates: disabling the component itself and hiding its object. Undoing
    // either calls onEnable at once, without waiting for a frame.
    second.setEnabled(false);
    a.setActive(false);
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"c.update", "kept.update"}));
    journal.clear();
    a.setActive(true);
    second.setEnabled(true);
    EXPECT_EQ(journal, (Journal{"a.enable", "b.enable"}));
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"c.update", "a.update", "b.update", "kept.update"}));
    // Parents are updated before their children, so a, now under b, moves behind it.
    a.setParent(b);
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"c.update", "b.update", "a.update", "kept.update"}));

    // Changes made during the update phase take effect from the next frame: a component hidden
    // before the phase and shown by an earlier update waits, as does the new order.
    a.setParent(root);
    // Hiding b and running a frame first leaves it out of the updates; the hook then shows it
    // while the phase runs. b.enable comes at once, but b gets no update until the next frame,
    // where it is also first in order.
    b.setActive(false);
    engine.runFrame(frame);
    first.onUpdate = [&] {
        b.setActive(true);
        b.setAsFirstSibling();
    };
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"c.update", "a.update", "b.enable", "kept.update"}));
    first.onUpdate = nullptr;
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"b.update", "c.update", "a.update", "kept.update"}));
}

// A component whose updates are off is left out of the update phase; switched on again it gets
// the same updates as one that had stayed on: in the phase that is running when its place in tree
// order lies ahead (also in the kept objects), from the next frame when the phase has passed it.
TEST(EngineLifecycle, UpdatesSwitchedOffAreSkippedAndSwitchedOnKeepTheirPlaceInTreeOrder) {
    Engine engine;
    std::vector<std::string> journal;
    Object& root = engine.sceneRoot();
    auto& a = root.createChild("A").addComponent<Recorder>(journal, "a");
    auto& b = root.createChild("B").addComponent<Recorder>(journal, "b");
    auto& c = root.createChild("C").addComponent<Recorder>(journal, "c");
    Object& keptObject = root.createChild("Kept");
    auto& kept = keptObject.addComponent<Recorder>(journal, "kept");
    engine.keepAcrossScenes(keptObject);
    engine.runFrame(frame);
    using Journal = std::vector<std::string>;
    auto updatesOfOneFrame = [&] {
        journal.clear();
        engine.runFrame(frame);
        return journal;
    };

    // The first frame after switching off leaves the two out; the second checks that the order
    // still holds once they have been dropped from the phase.
    b.setUpdating(false);
    kept.setUpdating(false);
    EXPECT_FALSE(b.updating());
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"a.update", "c.update"}));
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"a.update", "c.update"})) << "once pruned";
    // Hiding and showing must not switch the updates back on: the setting belongs to the component
    // and not to its being shown.
    b.object().setActive(false);
    b.object().setActive(true);
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"a.update", "c.update"})) << "kept off while hidden";

    b.setUpdating(true); // outside a frame
    kept.setUpdating(true);
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"a.update", "b.update", "c.update", "kept.update"}));

    const Journal all{"a.update", "b.update", "c.update", "kept.update"};
    // Each case gives the component that flips the switch in its update, the one that is switched
    // on, and the calls expected in that same frame. With the order a, b, c, kept, c switching on
    // b comes too late for b, while kept still lies ahead of c.
    const struct {
        const char* name;
        Recorder* switcher;
        Recorder* switched;
        Journal frame;
    } cases[] = {
        {"ahead of the switch", &a, &b, all},
        {"ahead, in the kept objects", &c, &kept, all},
        {"passed by the phase", &c, &b, {"a.update", "c.update", "kept.update"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        test.switched->setUpdating(false);
        // Runs one frame with the updates off, so the component has left the phase and must be put
        // back in, not merely left in place.
        updatesOfOneFrame(); // pruned
        test.switcher->onUpdate = [&] { test.switched->setUpdating(true); };
        EXPECT_EQ(updatesOfOneFrame(), test.frame);
        test.switcher->onUpdate = nullptr;
        EXPECT_EQ(updatesOfOneFrame(), all);
    }

    // Off and on again before the phase reaches it: it is updated as usual.
    a.onUpdate = [&] {
        // No frame passes between the two calls, so b must be neither lost nor updated twice.
        b.setUpdating(false);
        b.setUpdating(true);
    };
    EXPECT_EQ(updatesOfOneFrame(), (Journal{"a.update", "b.update", "c.update", "kept.update"}));
    a.onUpdate = nullptr;

    // Updates that are off need no frames.
    for (Recorder* each : {&a, &b, &c, &kept})
        each->setUpdating(false);
    engine.runFrame(frame);
    // Infinity means that nothing is waiting for a frame, 0 that one is needed now. Switching c on
    // changes the answer with no frame run in between.
    EXPECT_EQ(engine.secondsUntilWork(), std::numeric_limits<double>::infinity());
    c.setUpdating(true);
    EXPECT_EQ(engine.secondsUntilWork(), 0);
}

// A stopped loop animation leaves the update phase; started by an earlier component's update it
// pulses in that same frame, as one that had been looking every frame would.
TEST(EngineLifecycle, ALoopAnimationAtRestTakesNoUpdatesAndStartsInTheFrameItIsStarted) {
    Engine engine;
    std::vector<std::string> journal;
    // Created first, so its update comes ahead of the animation's in tree order; placed behind it,
    // the switch would come too late for that frame.
    auto& starter = engine.sceneRoot().createChild("Starter").addComponent<Recorder>(journal, "starter");
    Object& pulsing = engine.sceneRoot().createChild("Pulsing");
    auto& pulse = pulsing.addComponent<LoopAnimation>();
    engine.runFrame(frame);
    EXPECT_FALSE(pulse.updating()) << "authored at rest";

    starter.onUpdate = [&] { pulse.setPlaying(true); };
    engine.runFrame(frame);
    starter.onUpdate = nullptr;
    EXPECT_TRUE(pulse.updating());
    const float started = pulsing.localScale().x;
    EXPECT_GT(started, 1.0f) << "pulsed in the frame it was started";
    engine.runFrame(frame);
    EXPECT_GT(pulsing.localScale().x, started) << "and goes on";

    // Stopping restores the scale inside the call, without waiting for a frame.
    pulse.setPlaying(false);
    EXPECT_FALSE(pulse.updating());
    EXPECT_EQ(pulsing.localScale().x, 1.0f) << "back to its scale";
}

// A wobble follows the sine of its phase: sampled eight times a cycle it sways to the sine's values.
TEST(EngineLifecycle, AWobbleSwaysAlongTheSineOfItsPhase) {
    Engine engine;
    Object& swaying = engine.sceneRoot().createChild("Swaying");
    auto& sway = swaying.addComponent<LoopAnimation>();
    sway.style = LoopAnimation::Style::Wobble;
    sway.period = 1;
    sway.amplitude = 1; // 100 canvas units
    sway.playing = true;
    // Steps of 0.125 s in a period of 1 s advance the phase by an eighth of a cycle, or pi / 4:
    // step 2 is at 100, step 4 at 0, step 6 at -100. Sixteen steps cover two cycles, so the second
    // must repeat the first.
    for (int step = 1; step <= 16; ++step) {
        engine.runFrame(0.125);
        EXPECT_NEAR(swaying.anchoredPosition().x, 100 * std::sin(step * std::numbers::pi / 4), 1e-3) << step;
    }
}

// A celebration with a count of cycles dies away to where it rests and stops needing frames; it
// plays again the next time its object is shown. One that plays while something says so holds
// still, where it is, while that says no.
TEST(EngineLifecycle, LoopAnimationsComeToRestAfterTheirCyclesOrHoldWhilePlayStops) {
    constexpr double frame = 1.0 / 60;
    const double never = std::numeric_limits<double>::infinity();
    Engine engine;
    Object& confetti = engine.sceneRoot().createChild("Confetti");
    auto& sway = confetti.addComponent<LoopAnimation>();
    sway.style = LoopAnimation::Style::Wobble;
    sway.period = 0.5f;
    sway.amplitude = 0.2f;
    sway.cycles = 2;
    sway.playing = true;
    float lastSwing = 0;
    // Two cycles of 0.5 s last 1 s, so the loop stops just short of the end. The full swing is 0.2
    // * 100 = 20 units; without fading, the sway near 0.95 s would still be roughly 12, well over
    // the limit of 2 checked below.
    for (double t = 0; t < 0.95; t += frame) {
        engine.runFrame(frame);
        EXPECT_EQ(engine.secondsUntilWork(), 0);
        lastSwing = confetti.anchoredPosition().x;
    }
    EXPECT_LT(std::abs(lastSwing), 2.0f) << "the last cycle dies away";
    // Ten more frames pass the 1 s mark. The position is then exactly 0, not merely close, and the
    // engine has nothing left to do.
    for (int i = 0; i < 10; ++i)
        engine.runFrame(frame);
    EXPECT_EQ(confetti.anchoredPosition().x, 0.0f);
    EXPECT_FALSE(sway.moving());
    EXPECT_EQ(engine.secondsUntilWork(), never);

    confetti.setActive(false);
    confetti.setActive(true);
    EXPECT_EQ(engine.secondsUntilWork(), 0) << "shown again, it plays again";
    engine.runFrame(0.1);
    EXPECT_NE(confetti.anchoredPosition().x, 0.0f);

    bool play = true;
    Object& glow = engine.sceneRoot().createChild("Glow");
    auto& pulse = glow.addComponent<LoopAnimation>();
    pulse.playing = true;
    pulse.playsWhile = [&] { return play; };
    // Hidden so that its sway does not keep secondsUntilWork() at 0 and mask what the glow needs.
    confetti.setActive(false);
    engine.runFrame(0.1);
    play = false;
    engine.runFrame(0.1);
    // Unlike setPlaying(false), which goes back to scale 1, a condition that turns false holds the
    // current scale.
    const float held = glow.localScale().x;
    EXPECT_GT(held, 1.0f);
    EXPECT_EQ(engine.secondsUntilWork(), never) << "held, it needs no frames";
    engine.runFrame(0.1);
    EXPECT_EQ(glow.localScale().x, held) << "and stays where it is";
    play = true;
    // The condition is asked again on this call: the answer changes with no frame run since play
    // was set.
    EXPECT_EQ(engine.secondsUntilWork(), 0);
    engine.runFrame(0.1);
    EXPECT_NE(glow.localScale().x, held);
}

TEST(EngineLifecycle, DestroyDuringFrameIsDeferredToItsEnd) {
    Engine engine;
    std::vector<std::string> journal;
    Object& victim = engine.sceneRoot().createChild("Victim");
    victim.addComponent<Recorder>(journal, "victim");
    auto& killer = engine.sceneRoot().createChild("Killer").addComponent<Recorder>(journal, "killer");
    WeakRef<Object> handle = victim.handle();
    killer.onUpdate = [&] {
        // The victim comes first in tree order and has been updated by now. Destroying it here
        // does not take it away yet; the handle holds until the end of the frame.
        if (handle)
            handle->destroy();
        EXPECT_TRUE(handle) << "still there until the end of the frame";
    };
    engine.runFrame(frame);
    EXPECT_FALSE(handle);
    EXPECT_EQ(journal.back(), "victim.destroy");
}

TEST(EngineLifecycle, SingleInstanceHandleReadsNoneAfterSceneReload) {
    Engine engine;
    WeakRef<Component> instance;
    int builds = 0;
    engine.registerScene(2, [&](Object& root) {
        ++builds;
        std::vector<std::string> unused;
        instance = ref<Component>(&root.createChild("Controller").addComponent<Component>());
    });
    engine.loadScene(2);
    Component* first = instance.get();
    ASSERT_NE(first, nullptr);
    // The second load overwrites instance, so a copy is needed to watch the first controller go.
    // The copy reads empty by itself once its component is destroyed.
    WeakRef<Component> stale = instance;
    engine.loadScene(2);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(stale);
    EXPECT_TRUE(instance);
}

TEST(EngineLifecycle, KeptObjectsSurviveSceneLoads) {
    Engine engine;
    std::vector<std::string> journal;
    engine.registerScene(0, [&](Object& root) {
        Object& config = root.createChild("Config");
        config.addComponent<Recorder>(journal, "config");
        root.createChild("Cover");
    });
    engine.registerScene(1, [](Object& root) { root.createChild("Menu"); });
    engine.loadScene(0);
    // Takes Config out of the scene's own objects, so loading scene 1 removes Cover but not
    // Config.
    engine.keepAcrossScenes(*engine.findObject("Config"));
    engine.runFrame(frame);
    engine.loadScene(1);
    EXPECT_NE(engine.findObject("Config"), nullptr);
    EXPECT_NE(engine.findObject("Menu"), nullptr);
    EXPECT_EQ(engine.findObject("Cover"), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "config.destroy"), 0);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
}

TEST(EngineObjects, FindRenameAndSiblingOrder) {
    Engine engine;
    Object& row = engine.sceneRoot().createChild("Row");
    for (const char* name : {"A", "B", "C", "D"})
        row.createChild(name);
    EXPECT_EQ(engine.findObject("Row/C"), row.findChild("C"));
    EXPECT_EQ(row.find("C"), row.findChild("C"));
    EXPECT_EQ(engine.findObject("Row/Z"), nullptr);

    // From ABCD, D goes first to give DABC; then A is taken out and put back at index 2 of what is
    // left, giving DBAC with C at 3.
    row.findChild("D")->setAsFirstSibling();
    row.findChild("A")->setSiblingIndex(2);
    std::string order;
    for (const auto& child : row.children())
        order += child->name();
    EXPECT_EQ(order, "DBAC");
    EXPECT_EQ(row.findChild("C")->siblingIndex(), 3);

    row.findChild("B")->rename("(3,0)");
    EXPECT_EQ(engine.findObject("(3,0)")->path(), "Row/(3,0)");
}

TEST(EngineObjects, PrefabCopiesAreIndependentAndAwakeOnceBuilt) {
    Engine engine;
    std::vector<std::string> journal;
    Prefab ball{"Ball", [&](Object& root) {
                    root.addComponent<Recorder>(journal, "ball");
                    root.createChild("Label").addComponent<Recorder>(journal, "label");
                }};
    Object& strip = engine.sceneRoot().createChild("Strip");
    // The builder runs anew for each of the two copies, so they share no objects and the journal
    // shows the same four calls twice.
    Object& first = strip.instantiate(ball);
    Object& second = strip.instantiate(ball);
    EXPECT_NE(&first, &second);
    EXPECT_NE(first.findChild("Label"), second.findChild("Label"));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"ball.awake", "ball.enable", "label.awake", "label.enable",
                                        "ball.awake", "ball.enable", "label.awake", "label.enable"}));
}

TEST(EngineObjects, RectanglesMapAnchorsPivotsAndScales) {
    Engine engine; // canvas 1080x1920, centre (0,0), y up
    Object& panel = engine.sceneRoot().createChild("Panel");
    panel.rect().anchorMin = {0, 1};
    panel.rect().anchorMax = {0, 1}; // top-left corner
    panel.rect().pivot = {0, 1};
    panel.rect().sizeDelta = {200, 100};
    // The corner is at (-540, 960). The offset puts the pivot, the panel's top left, at (-530,
    // 940), and 100 units of height bring the bottom to 840. A Rect gives left, bottom, width and
    // height.
    panel.setAnchoredPosition({10, -20});
    EXPECT_EQ(panel.worldRect(), (Rect{-530, 840, 200, 100}));

    Object& stretched = panel.createChild("Fill");
    stretched.rect().anchorMin = {0, 0};
    stretched.rect().anchorMax = {1, 1};
    // With the anchors at opposite corners, sizeDelta is added to the parent's size: 200 - 20 by
    // 100 - 20.
    stretched.rect().sizeDelta = {-20, -20};
    EXPECT_EQ(stretched.size(), (Vec2{180, 80}));

    // Scaling works about the pivot, so the top left stays at (-530, 940) while the panel grows to
    // 400 by 200. The fill's margin of 10 doubles to 20, giving left -510 and bottom 740 + 20 =
    // 760.
    panel.setLocalScale({2, 2, 1});
    EXPECT_EQ(stretched.worldRect(), (Rect{-510, 760, 360, 160}));

    stretched.setWorldPosition({0, 0, 0});
    EXPECT_NEAR(stretched.worldPosition().x, 0, 1e-3);
    EXPECT_NEAR(stretched.worldPosition().y, 0, 1e-3);

    // Re-parenting keeps the world position.
    Object& other = engine.sceneRoot().createChild("Other");
    other.setAnchoredPosition({300, 300});
    stretched.setParent(other);
    EXPECT_NEAR(stretched.worldPosition().x, 0, 1e-3);
    // The new parent has scale 1, so the child's own scale must take over the factor of 2.
    EXPECT_NEAR(stretched.lossyScale().x, 2, 1e-6);
}

namespace {

// Keeps the first of its kind; a later one destroys its own object as it wakes.
struct Single : Component {
    static inline WeakRef<Component> instance;
    void awake() override {
        if (instance)
            object().destroy();
        else
            instance = handle();
    }
};

} // namespace

TEST(EngineLifecycle, ASecondSingleInstanceDestroyingItselfInAwakeGoesOnceTheSceneIsUp) {
    Engine engine;
    engine.registerScene(2, [](Object& root) {
        root.createChild("First").addComponent<Single>();
        root.createChild("Second").addComponent<Single>();
        root.createChild("After");
    });
    // Second asks for its destruction while the scene is coming up. It must be gone when loadScene
    // returns, and After, its later sibling, must still be there.
    engine.loadScene(2);
    EXPECT_NE(engine.findObject("First"), nullptr);
    EXPECT_EQ(engine.findObject("Second"), nullptr);
    EXPECT_NE(engine.findObject("After"), nullptr);
    Single::instance.reset();
}

namespace {

// A single instance kept across scenes; a duplicate removes itself in `awake`.
struct KeptSingle : Component {
    static inline WeakRef<Component> instance;
    // Static, so it counts the starts of the first instance and of a duplicate together.
    static inline int starts = 0;
    void awake() override {
        if (instance) {
            // Asking for destruction does not end this call, so the return is needed; without it
            // the duplicate would replace instance and be kept across scenes.
            object().destroy();
            return;
        }
        instance = handle();
        engine().keepAcrossScenes(object());
    }
    void start() override { ++starts; }
};

// Loads scene 0 again from its first update, as a button's click does inside a frame.
struct SceneReloader : Component {
    void update() override {
        if (!done) {
            done = true;
            engine().loadScene(0);
        }
    }
    bool done = false;
};

} // namespace

// A kept single instance, then its scene loaded again from inside a frame: the duplicate removes
// itself in `awake` and never starts, although its scene's starts run at the end of that frame,
// after the frame's deferred destruction.
TEST(EngineLifecycle, ADuplicateRemovedInAwakeNeverStartsWhenItsSceneIsLoadedInAFrame) {
    KeptSingle::instance.reset();
    KeptSingle::starts = 0;
    Engine engine;
    engine.registerScene(0, [](Object& root) { root.createChild("Services").addComponent<KeptSingle>(); });
    engine.loadScene(0);
    engine.runFrame(frame);
    ASSERT_EQ(KeptSingle::starts, 1);

    engine.sceneRoot().createChild("Reloader").addComponent<SceneReloader>();
    engine.runFrame(frame);
    // Gives the duplicate's start another frame in which to show up, had it only been delayed.
    engine.runFrame(frame);
    EXPECT_EQ(KeptSingle::starts, 1);
    KeptSingle::instance.reset();
}

/*
 * Drives tweens through a real engine, frame by frame, and checks the values they write, when
 * their callbacks run and when they stop. A test starts a tween on an object, advances the engine
 * by fixed steps and compares the object or a recorder with values worked out by hand. The steps
 * are mostly fractions such as 0.5 and 0.25, which add up exactly in binary, so the end of a delay
 * or a tween falls on a known frame and results can be compared for equality. Linear easing is set
 * where values on the way are checked.
 */
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;
using tween::Ease;

// What a tween reported, in order: its values, then "done" when it completed.
struct Recorder {
    std::vector<float> values;
    int completions = 0;

    // Both callbacks hold a pointer to this recorder, so it has to stay in place while the tween
    // can still run. The handle is returned so that a test can keep it or go on chaining.
    tween::Handle attach(tween::Handle handle) {
        return handle.setOnUpdate([this](float value) { values.push_back(value); }).setOnComplete([this] {
            ++completions;
        });
    }
};

class TweenTest : public testing::Test {
protected:
    // Each frame moves the engine by the given seconds, which the engine's time scale can still
    // stretch or stop.
    void frames(int count, double seconds) {
        for (int i = 0; i < count; ++i)
            engine.runFrame(seconds);
    }

    // Has to be declared before the object below, whose initialiser already uses the engine's
    // scene.
    engine::Engine engine;
    engine::Object& object = engine.sceneRoot().createChild("Tweened");
};

TEST_F(TweenTest, ScaleFromSetsTheScaleAtOnceAndReturnsToTheOriginal) {
    object.setLocalScale({2, 3, 4});
    tween::scaleFrom(object, Vec3{0, 0, 0}, 1);
    // The starting scale is in place before any frame has run, so the object never shows at its
    // full size first.
    EXPECT_EQ(object.localScale(), Vec3(0, 0, 0));

    frames(1, 0.5);
    // The default easing is in use, so only the range is checked halfway, not an exact value.
    EXPECT_GT(object.localScale().x, 0);
    EXPECT_LT(object.localScale().x, 2);
    frames(1, 0.5);
    EXPECT_EQ(object.localScale(), Vec3(2, 3, 4));
    EXPECT_FALSE(tween::isTweening(object));
}

TEST_F(TweenTest, ScaleFromNamedAxesLeavesTheOthersAlone) {
    object.setLocalScale({2, 3, 4});
    // nullopt leaves an axis out of the tween: z keeps 4 throughout, while x and y run from 0 back
    // to 2 and 3 and stand at 1 and 1.5 halfway.
    tween::scaleFrom(object, 0.0f, 0.0f, std::nullopt, 1).setEase(Ease::Linear);
    EXPECT_EQ(object.localScale(), Vec3(0, 0, 4));
    frames(1, 0.5);
    EXPECT_EQ(object.localScale(), Vec3(1, 1.5f, 4));
    frames(1, 0.5);
    EXPECT_EQ(object.localScale(), Vec3(2, 3, 4));
}

TEST_F(TweenTest, DelayHoldsTheStartThenTweensFromWhereTheObjectIsWhenItEnds) {
    tween::scaleTo(object, {3, 3, 3}, 1).setDelay(0.5f).setEase(Ease::Linear);
    frames(1, 0.25);
    EXPECT_EQ(object.localScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(tween::isTweening(object));

    // Changed during the delay: the tween starts from here.
    object.setLocalScale({2, 2, 2});
    // This frame uses up the rest of the delay exactly (0.25 + 0.25), so the tween starts with no
    // progress yet and leaves the scale at 2.
    frames(1, 0.25);
    EXPECT_EQ(object.localScale(), Vec3(2, 2, 2));
    frames(1, 0.5);
    // Halfway from 2 to 3. Had the start been taken when the tween was created, this would be 2,
    // halfway from 1 to 3.
    EXPECT_EQ(object.localScale(), Vec3(2.5f, 2.5f, 2.5f));
    frames(1, 0.5);
    EXPECT_EQ(object.localScale(), Vec3(3, 3, 3));
}

TEST_F(TweenTest, MoveFromPlacesOnOneWorldAxisAndReturns) {
    // A scaled, offset parent so that world and local coordinates differ.
    engine::Object& parent = engine.sceneRoot().createChild("Parent");
    parent.setAnchoredPosition({50, -20});
    parent.setLocalScale({2, 2, 1});
    engine::Object& child = parent.createChild("Child");
    child.setAnchoredPosition({10, 30});
    const Vec3 start = child.worldPosition();
    // The parent's offset plus its scale times the child's position: 50 + 2 * 10 = 70 and -20 + 2
    // * 30 = 40.
    ASSERT_EQ(start, Vec3(70, 40, 0));

    struct Case {
        tween::Axis axis;
        Vec3 placed;
    };
    // The second case relies on the first having brought the child back to its start exactly.
    for (const Case& test : {Case{tween::Axis::X, {-500, 40, 0}}, Case{tween::Axis::Y, {70, -500, 0}}}) {
        SCOPED_TRACE(static_cast<int>(test.axis));
        tween::moveFrom(child, test.axis, -500, 1);
        EXPECT_EQ(child.worldPosition(), test.placed);
        frames(1, 0.5);
        const Vec3 halfway = child.worldPosition();
        // Halfway, the tweened axis must be off its start and the other one must not have moved:
        // each equality holds just when the axis is not the one under test.
        EXPECT_EQ(halfway.x == start.x, test.axis != tween::Axis::X);
        EXPECT_EQ(halfway.y == start.y, test.axis != tween::Axis::Y);
        frames(1, 0.5);
        EXPECT_EQ(child.worldPosition(), start);
    }
}

TEST_F(TweenTest, MoveToEndsAtTheTargetInTheGivenSpace) {
    engine::Object& parent = engine.sceneRoot().createChild("Parent");
    parent.setAnchoredPosition({50, -20});
    parent.setLocalScale({2, 2, 1});
    engine::Object& child = parent.createChild("Child");

    tween::moveTo(child, {100, 200, 0}, 1, tween::Space::World);
    frames(2, 0.5);
    EXPECT_EQ(child.worldPosition(), Vec3(100, 200, 0));

    // The same numbers now mean another place: with this parent, local (100, 200) is world (250,
    // 380). During the delay the child stays where the first tween left it.
    tween::moveTo(child, {100, 200, 0}, 1, tween::Space::Local).setDelay(0.5f);
    frames(1, 0.5);
    EXPECT_EQ(child.worldPosition(), Vec3(100, 200, 0));
    frames(2, 0.5);
    EXPECT_EQ(child.localPosition(), Vec3(100, 200, 0));
}

TEST_F(TweenTest, ValueToReportsEveryStepEndsOnTheTargetAndCompletesOnce) {
    Recorder recorder;
    recorder.attach(tween::valueTo(object, 0, 7.3f, 1).setDelay(0.5f));
    frames(1, 0.25);
    EXPECT_TRUE(recorder.values.empty());

    // The delay ends exactly in this frame: the first step reports the start value.
    frames(1, 0.25);
    ASSERT_EQ(recorder.values.size(), 1u);
    EXPECT_EQ(recorder.values[0], 0);

    // Four of these ten frames finish the tween, giving five values with the one above. The other
    // six must report nothing more.
    frames(10, 0.25);
    ASSERT_EQ(recorder.values.size(), 5u);
    // The last value is the target itself, with no rounding error from interpolation.
    EXPECT_EQ(recorder.values.back(), 7.3f);
    for (std::size_t i = 1; i < recorder.values.size(); ++i)
        EXPECT_GT(recorder.values[i], recorder.values[i - 1]);
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(TweenTest, CompletionFollowsTheLastUpdate) {
    std::vector<std::string> events;
    tween::valueTo(object, Vec2{0, 0}, Vec2{3, -4}, 0.3f)
        .setOnUpdate([&](Vec2 value) {
            events.push_back(value == Vec2{3, -4} ? "target" : "step");
        })
        .setOnComplete([&] { events.push_back("done"); });
    // The steps reach 0.125, 0.25 and 0.375 seconds, so the third one passes the 0.3 and reports
    // the target. The two frames left over must add no event.
    frames(5, 0.125);
    EXPECT_EQ(events, (std::vector<std::string>{"step", "step", "target", "done"}));
}

TEST_F(TweenTest, ZeroTimeCompletesOnTheFirstTickAfterTheDelay) {
    Recorder recorder;
    recorder.attach(tween::valueTo(object, 1, 2, 0).setDelay(0.5f));
    frames(1, 0.25);
    EXPECT_EQ(recorder.completions, 0);
    frames(1, 0.25);
    // With no duration there is no step at the start value: the single update already reports the
    // target.
    EXPECT_EQ(recorder.values, std::vector<float>{2});
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(TweenTest, HaltsWhileHiddenAndResumesWhereItWas) {
    engine::Object& parent = engine.sceneRoot().createChild("Parent");
    engine::Object& child = parent.createChild("Child");
    Recorder recorder;
    const auto handle = recorder.attach(tween::valueTo(child, 0, 1, 1).setDelay(0.5f).setEase(Ease::Linear));

    // Hidden through its parent: the delay does not run either.
    parent.setActive(false);
    // Three seconds would be more than enough for the delay and the whole tween if hidden time
    // counted.
    frames(3, 1);
    EXPECT_TRUE(recorder.values.empty());
    EXPECT_TRUE(handle.alive());

    parent.setActive(true);
    frames(1, 0.25);
    EXPECT_TRUE(recorder.values.empty());
    // The first of these frames ends the delay and reports 0, the second reports a quarter.
    frames(2, 0.25);
    EXPECT_EQ(recorder.values, (std::vector<float>{0, 0.25f}));

    parent.setActive(false);
    frames(4, 1);
    EXPECT_EQ(recorder.values.size(), 2u);
    parent.setActive(true);
    frames(3, 0.25);
    // The four hidden seconds left no jump: the values go on from 0.25 in even steps.
    EXPECT_EQ(recorder.values, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(TweenTest, DestroyedObjectsTweensAreDroppedWithoutCallbacks) {
    Recorder recorder;
    const auto handle = recorder.attach(tween::valueTo(object, 0, 1, 1));
    frames(1, 0.5);
    ASSERT_EQ(recorder.values.size(), 1u);

    object.destroy();
    // Enough time to finish the tween, had it lived on. It neither steps nor completes, and its
    // handle reports that it is gone.
    frames(2, 0.5);
    EXPECT_EQ(recorder.values.size(), 1u);
    EXPECT_EQ(recorder.completions, 0);
    EXPECT_FALSE(handle.alive());
}

TEST_F(TweenTest, DestroyingTheObjectInItsLastUpdateSkipsCompletion) {
    int completions = 0;
    // A tween without duration makes its first and last update in one step, so the object goes
    // away between that update and the completion that would follow it.
    tween::valueTo(object, 0, 1, 0).setOnUpdate([&](float) { object.destroyImmediate(); }).setOnComplete([&] {
        ++completions;
    });
    frames(1, 0.1);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
    Recorder recorder;
    recorder.attach(tween::valueTo(object, 0, 1, 0));
    tween::scaleTo(object, {2, 2, 2}, 1);
    engine.setTimeScale(0);
    // Even a tween without duration waits here: with time stopped, tweens take no step at all.
    frames(3, 0.5);
    EXPECT_TRUE(recorder.values.empty());
    EXPECT_EQ(object.localScale(), Vec3(1, 1, 1));

    engine.setTimeScale(1);
    frames(2, 0.5);
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_EQ(object.localScale(), Vec3(2, 2, 2));
}

TEST_F(TweenTest, OverlappingTweensOnOneObjectAllRunAndTheLaterStartedWins) {
    Recorder first;
    Recorder second;
    first.attach(tween::valueTo(object, 0, 1, 1));
    second.attach(tween::valueTo(object, 10, 20, 2));
    tween::scaleTo(object, {2, 2, 2}, 1).setEase(Ease::Linear);
    tween::scaleTo(object, {4, 4, 4}, 2).setEase(Ease::Linear);

    // The second scale tween starts from what the first wrote in the same step (1.5).
    frames(1, 0.5);
    // The first tween goes from 1 to 2 and writes 1.5; the second then starts from there and
    // covers a quarter of the way to 4: 1.5 + 0.25 * 2.5 = 2.125.
    EXPECT_EQ(object.localScale(), Vec3(2.125f, 2.125f, 2.125f));
    frames(1, 0.5);
    // The second tween runs later in the tick and overwrites the 2 written by the first: 1.5 + 0.5
    // * 2.5 = 2.75.
    EXPECT_EQ(object.localScale(), Vec3(2.75f, 2.75f, 2.75f));
    frames(2, 0.5);
    EXPECT_EQ(object.localScale(), Vec3(4, 4, 4));
    EXPECT_EQ(first.values.back(), 1);
    EXPECT_EQ(second.values.back(), 20);
    EXPECT_EQ(first.completions, 1);
    EXPECT_EQ(second.completions, 1);
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweensDuringATick) {
    Recorder chained;
    Recorder cancelled;
    Recorder selfCancelled;
    tween::Handle later;
    // Started first, so it completes before the tween behind `later` has taken its step in the
    // same tick. The lambda captures `later` by reference, which is why that handle can be filled
    // in afterwards.
    tween::valueTo(object, 0, 1, 0).setOnComplete([&] {
        chained.attach(tween::valueTo(object, 5, 6, 0));
        later.cancel();
    });
    later = cancelled.attach(tween::valueTo(object, 0, 1, 1));
    tween::Handle self;
    self = selfCancelled.attach(tween::valueTo(object, 0, 1, 0));
    // Replaces the recorder's update callback on this tween. Cancelling itself there must also
    // suppress the completion that this last update would bring.
    self.setOnUpdate([&](float) { self.cancel(); });

    frames(1, 0.1);
    // Started inside the tick: waits for the next one.
    EXPECT_TRUE(chained.values.empty());
    EXPECT_TRUE(cancelled.values.empty());
    EXPECT_EQ(selfCancelled.completions, 0);
    EXPECT_FALSE(self.alive());

    frames(1, 0.1);
    EXPECT_EQ(chained.values, std::vector<float>{6});
    EXPECT_EQ(chained.completions, 1);
    EXPECT_EQ(cancelled.completions, 0);
}

TEST_F(TweenTest, CancelAllAndClearDropTweensWithoutCallbacks) {
    engine::Object& other = engine.sceneRoot().createChild("Other");
    Recorder mine;
    Recorder theirs;
    mine.attach(tween::valueTo(object, 0, 1, 1));
    tween::scaleTo(object, {2, 2, 2}, 1);
    theirs.attach(tween::valueTo(other, 0, 1, 1));

    tween::cancelAll(object);
    // Drops both the value tween and the scale tween of this object, and leaves those of other
    // objects alone.
    EXPECT_FALSE(tween::isTweening(object));
    EXPECT_TRUE(tween::isTweening(other));
    frames(2, 0.5);
    EXPECT_TRUE(mine.values.empty());
    // The scale tween was dropped before its first step, so the object keeps its original scale.
    EXPECT_EQ(object.localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(theirs.completions, 1);

    Recorder dropped;
    dropped.attach(tween::valueTo(other, 0, 1, 1));
    engine.tweens().clear();
    frames(2, 0.5);
    EXPECT_TRUE(dropped.values.empty());
    EXPECT_FALSE(tween::isTweening(other));

    // Cleared from a callback: the tweens after it in the same tick take no step.
    Recorder afterClear;
    tween::valueTo(other, 0, 1, 0).setOnComplete([&] { engine.tweens().clear(); });
    afterClear.attach(tween::valueTo(other, 0, 1, 0));
    frames(1, 0.5);
    EXPECT_TRUE(afterClear.values.empty());
    EXPECT_FALSE(tween::isTweening(other));
}

TEST(TweenHandle, IsHarmlessOnceItsTweenOrSystemIsGone) {
    tween::Handle ended;
    {
        engine::Engine engine;
        engine::Object& object = engine.sceneRoot().createChild("Tweened");
        ended = tween::valueTo(object, 0, 1, 0);
        engine.runFrame(0.1);
        EXPECT_FALSE(ended.alive());
        int calls = 0;
        // Each setter on a dead handle still returns a handle, so a whole chain can be called and
        // has no effect.
        ended.setOnComplete([&] { ++calls; }).setDelay(1).cancel();
        engine.runFrame(0.1);
        EXPECT_EQ(calls, 0);
        // Still running when the engine is destroyed at the end of this block, so the handle
        // outlives the whole tween system.
        ended = tween::valueTo(object, 0, 1, 1);
    }
    EXPECT_FALSE(ended.alive());
    ended.setEase(Ease::Linear).cancel();
    // A handle that never belonged to a tween behaves like one whose tween has ended.
    EXPECT_FALSE(tween::Handle().alive());
}

} // namespace

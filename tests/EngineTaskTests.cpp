/*
 * Exercises coroutine tasks, delayed calls, the main-thread queue and the engine's estimate of
 * when it next has work. Runner supplies the tasks and notes their progress in its journal; the
 * tests start them, run frames and compare what has been noted. Tasks and delayed calls both wait
 * on game time, but hiding an object ends its tasks for good while its delayed calls count on. The
 * idle tests read secondsUntilWork(): 0 while something moves, otherwise the time to the nearest
 * timer, or infinity if there is none.
 */
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/LoopAnimation.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

constexpr double frame = 0.1;

class Runner : public Component {
public:
    std::vector<std::string> journal;

    Task Steps() {
        journal.push_back("first");
        co_await wait(0.25);
        journal.push_back("after wait");
        co_await nextFrame();
        journal.push_back("after frame");
    }

    // Ticks once inside startTask and once per frame after that, until it is stopped or dropped.
    Task Forever() {
        for (;;) {
            journal.push_back("tick");
            co_await nextFrame();
        }
    }

    // Fails in its first step, or after a wait when `later` is set.
    Task Fails(bool later, std::string reason) {
        // The reason is taken by value, so the task still owns it after the wait, when the
        // caller's arguments are gone.
        if (later)
            co_await wait(0.05);
        throw std::runtime_error(reason);
    }

    // Hides its own object from inside the task: the task must end at its next await.
    Task HideSelf() {
        journal.push_back("hiding");
        // Hiding drops the object's tasks, this one included, yet the running step is finished up
        // to the next await.
        object().setActive(false);
        journal.push_back("still running");
        co_await nextFrame();
        journal.push_back("must not run");
    }
};

Runner& makeRunner(Engine& engine) {
    return engine.sceneRoot().createChild("Runner").addComponent<Runner>();
}

} // namespace

TEST(EngineTasks, FirstStepRunsAtOnceAndWaitsCountFromTheNextFrame) {
    Engine engine;
    Runner& runner = makeRunner(engine);
    runner.startTask(runner.Steps());
    EXPECT_EQ(runner.journal, (std::vector<std::string>{"first"}));

    // Waits are looked at once per frame: 0.1 and 0.2 fall short of 0.25, and the frame that
    // reaches 0.3 resumes the task.
    engine.runFrame(frame); // 0.1
    engine.runFrame(frame); // 0.2
    EXPECT_EQ(runner.journal.size(), 1u);
    engine.runFrame(frame); // 0.3 >= 0.25
    EXPECT_EQ(runner.journal.back(), "after wait");
    engine.runFrame(frame);
    EXPECT_EQ(runner.journal.back(), "after frame");
    EXPECT_EQ(runner.runningTaskCount(), 0u);
}

TEST(EngineTasks, HidingDropsTasksForGoodAndTimeScaleZeroFreezesThem) {
    Engine engine;
    Runner& runner = makeRunner(engine);
    runner.startTask(runner.Forever());
    engine.runFrame(frame);
    EXPECT_EQ(runner.journal.size(), 2u);

    engine.setTimeScale(0);
    runner.startTask(runner.Steps());
    // Ten frames are 1 s of real time, four times the wait, but add no game time.
    for (int i = 0; i < 10; ++i)
        engine.runFrame(frame);
    EXPECT_EQ(std::count(runner.journal.begin(), runner.journal.end(), "after wait"), 0)
        << "frozen at scale 0";
    engine.setTimeScale(1);

    runner.object().setActive(false);
    runner.object().setActive(true);
    auto before = runner.journal.size();
    engine.runFrame(frame);
    engine.runFrame(frame);
    EXPECT_EQ(runner.journal.size(), before) << "dropped tasks do not come back when shown again";

    runner.object().setActive(false);
    // Not even the first step runs, or "first" would have made the journal longer.
    runner.startTask(runner.Steps());
    EXPECT_EQ(runner.journal.size(), before) << "a hidden object starts no task";
}

TEST(EngineTasks, TaskThatHidesItsOwnObjectEndsAtItsNextAwait) {
    Engine engine;
    Runner& runner = makeRunner(engine);
    runner.startTask(runner.HideSelf());
    // Shown again before the next frame: the task must stay ended even though its object is active
    // by then.
    runner.object().setActive(true);
    engine.runFrame(frame);
    engine.runFrame(frame);
    EXPECT_EQ(runner.journal, (std::vector<std::string>{"hiding", "still running"}));
}

TEST(EngineTasks, AFailedTaskIsLoggedWithItsMessageAndTheOtherTasksGoOn) {
    Engine engine;
    // The recent lines are shared by the whole program, so those of earlier tests are cleared
    // first.
    Log::clearRecent();
    Runner& runner = makeRunner(engine);
    runner.startTask(runner.Forever());
    // The exception is thrown inside startTask but does not reach the caller; it ends in the log,
    // like the later one thrown during a frame.
    runner.startTask(runner.Fails(false, "no card at first"));
    runner.startTask(runner.Fails(true, "no card later"));
    for (int i = 0; i < 3; ++i)
        engine.runFrame(frame);
    const auto lines = Log::recentLines();
    for (const char* expected : {"Task of Runner on 'Runner' failed: no card at first",
                                 "Task of Runner on 'Runner' failed: no card later"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
            return line.text == expected;
        })) << expected;
    EXPECT_EQ(runner.runningTaskCount(), 1u) << "only the endless task is left";
    // One tick at the start and one in each of the three frames.
    EXPECT_EQ(std::count(runner.journal.begin(), runner.journal.end(), "tick"), 4);
}

TEST(EngineDelayedCalls, RunOnGameTimeKeepCountingWhileHiddenAndDieWithTheirComponent) {
    Engine engine;
    Runner& runner = makeRunner(engine);
    std::vector<std::string> calls;
    runner.invoke("Second", 0.5, [&] { calls.push_back("second"); });
    runner.invoke("First", 0.2, [&] { calls.push_back("first"); });
    runner.invoke("Cancelled", 0.1, [&] { calls.push_back("cancelled"); });
    runner.cancelInvoke("Cancelled");
    EXPECT_TRUE(runner.isInvoking("First"));
    EXPECT_FALSE(runner.isInvoking("Cancelled"));

    runner.object().setActive(false);
    // After 0.3 s the call set for 0.2 s has run although the object is hidden; the one set for
    // 0.5 s is still to come.
    for (int i = 0; i < 3; ++i)
        engine.runFrame(frame);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    // Both due in one long frame: the one due earlier (0.35 s against 0.5 s) runs first, although
    // it was made later.
    runner.invoke("Late", 0.05, [&] { calls.push_back("late"); });
    engine.runFrame(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late", "second"}));

    bool ran = false;
    runner.invoke("Orphan", 0.1, [&] { ran = true; });
    // Destruction, unlike hiding, takes pending calls with it.
    runner.object().destroy();
    engine.runFrame(1.0);
    EXPECT_FALSE(ran);
}

TEST(EngineDelayedCalls, MainThreadQueueRunsPostedWorkAtTheEndOfTheFrame) {
    Engine engine;
    int ran = 0;
    std::thread worker([&] { engine.postToMainThread([&] { ++ran; }); });
    worker.join();
    // After the join the post is complete, yet nothing has run: the work waits for the main
    // thread's frame.
    EXPECT_EQ(ran, 0);
    engine.runFrame(frame);
    EXPECT_EQ(ran, 1);
}

TEST(EngineIdle, SecondsUntilWorkCountDownToTheNextTimerAndAreZeroWhileAnythingMoves) {
    Engine engine;
    const double never = std::numeric_limits<double>::infinity();
    Runner& runner = makeRunner(engine);
    EXPECT_EQ(engine.secondsUntilWork(), 0) << "a start is pending";
    engine.runFrame(frame);
    EXPECT_EQ(engine.secondsUntilWork(), never) << "a component without an update waits for nothing";

    // The nearest of a delayed call and a task's wait, in real seconds at the time scale.
    runner.invoke("Later", 2.0, [] {});
    runner.startTask(runner.Steps()); // waits 0.25 s
    EXPECT_NEAR(engine.secondsUntilWork(), 0.25, 1e-9);
    engine.runFrame(0.25);
    EXPECT_EQ(engine.secondsUntilWork(), 0) << "the task resumes next frame";
    engine.runFrame(frame);
    engine.runFrame(frame);
    // Frames of 0.25, 0.1 and 0.1 s have passed, leaving 1.55 s of the 2 s. At scale 0.5 that
    // takes 3.1 s of real time.
    EXPECT_NEAR(engine.secondsUntilWork(), 2.0 - 0.45, 1e-9);
    engine.setTimeScale(0.5);
    EXPECT_NEAR(engine.secondsUntilWork(), (2.0 - 0.45) / 0.5, 1e-9);
    engine.setTimeScale(0);
    EXPECT_EQ(engine.secondsUntilWork(), never) << "frozen time brings no timer nearer";
    engine.setTimeScale(1);

    // Moving things need every frame: a tween on an active object, a playing loop animation.
    Object& mover = engine.sceneRoot().createChild("Mover");
    tween::scaleTo(mover, {2, 2, 1}, 1);
    EXPECT_EQ(engine.secondsUntilWork(), 0);
    mover.setActive(false);
    engine.runFrame(frame);
    // The delayed call is still pending, so the answer is its remaining time and not infinity.
    EXPECT_GT(engine.secondsUntilWork(), 0) << "a tween of a hidden object holds still";
    auto& pulse = engine.sceneRoot().createChild("Pulse").addComponent<LoopAnimation>();
    engine.runFrame(frame);
    EXPECT_GT(engine.secondsUntilWork(), 0) << "a loop animation that is not playing";
    pulse.setPlaying(true);
    EXPECT_EQ(engine.secondsUntilWork(), 0);

    // Work posted from another thread wakes a sleeping loop.
    int wakes = 0;
    engine.setWakeHandler([&] { ++wakes; });
    std::thread([&] { engine.postToMainThread([] {}); }).join();
    // The handler has run by the time the posting thread is joined, with no frame in between.
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(engine.secondsUntilWork(), 0);
}

TEST(EngineIdle, UnderAnOverlayFrozenGameTimeBringsNoWorkButTheOverlaysOwnAnimationDoes) {
    Engine engine;
    const double never = std::numeric_limits<double>::infinity();
    Runner& runner = makeRunner(engine);
    runner.invoke("Later", 2.0, [] {});
    Object& mover = engine.sceneRoot().createChild("Mover");
    tween::scaleTo(mover, {2, 2, 1}, 1);
    auto& pulse = engine.sceneRoot().createChild("Pulse").addComponent<LoopAnimation>();
    pulse.setPlaying(true);
    // This component will own the overlay, so its tasks go on counting as work while the scene
    // below stands still.
    auto& cover = engine.keptRoot().createChild("Cover").addComponent<Runner>();
    engine.runFrame(frame);
    EXPECT_EQ(engine.secondsUntilWork(), 0) << "the tween moves";

    engine.addOverlay(cover, {});
    EXPECT_EQ(engine.secondsUntilWork(), never)
        << "the tween, the loop animation and the delayed call stand still";
    cover.startTask(cover.Forever());
    EXPECT_EQ(engine.secondsUntilWork(), 0) << "the overlay animates";
    // Stops the endless task, so that the 0 after the overlay is removed must come from the scene.
    cover.stopAllTasks();

    engine.removeOverlay(cover);
    EXPECT_EQ(engine.secondsUntilWork(), 0) << "the tween moves again";
    // Lists what needs a frame now, by kind and object. The delayed call is missing, as a timer
    // needs no frame until it is due.
    EXPECT_THAT(engine.workThatNeedsFrames(),
                testing::ElementsAre("tween on Mover", "update of LoopAnimation on Pulse"));
}

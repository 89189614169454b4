#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tween {
class TweenSystem;
}

namespace engine {

class Button;
class ScrollView;

// Time as the game sees it. `deltaTime` is the frame's real duration times `timeScale`.
struct FrameTime {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double time = 0; // game seconds since the engine started
    double unscaledTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
};

// Builds a scene's objects under its root; `index` is the build index it was registered for.
using SceneBuilder = std::function<void(Object& root)>;

// The world: the live roots, scenes, time, input and the frame loop.
//
// One frame (`runFrame`) runs these phases in order:
//   1. input: queued pointer, back-key, key, focus and background events (taps hit-test, clicks,
//      drags; the back key goes to the topmost full-screen overlay when one is shown);
//   2. time: the frame's duration, scaled by the time scale, is added to game time (none while
//      a full-screen overlay covers the app);
//   3. start: pending `start()` calls, in the order the components were enabled;
//   4. update: `update()` of every active, enabled component whose updates are on, in tree order
//      (scene, then kept);
//   5. tasks and delayed calls that are due;
//   6. tweens;
//   7. end of frame: main-thread completions posted by worker threads, deferred destruction,
//      then a requested scene load followed by the new scene's pending starts.
// The backend draws after `runFrame` returns, so a frame always ends with the render.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running; the game reaches time, scenes and input through it.
    static Engine& current();
    static bool exists();

    // --- roots and scenes ---
    Object& sceneRoot() { return *sceneRoot_; }
    Object& keptRoot() { return *keptRoot_; }
    // Moves a top-level object of the scene to the kept root: it survives scene loads.
    void keepAcrossScenes(Object& object);
    void registerScene(int buildIndex, SceneBuilder builder);
    bool hasScene(int buildIndex) const;
    // Loads at the end of the current frame (at once outside a frame). The old scene's objects,
    // tasks, delayed calls and tweens are discarded.
    void loadScene(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    // A path from a root ("Panel/Button"), or a name unique among all live objects.
    Object* findObject(std::string_view pathOrName) const;

    // --- time ---
    const FrameTime& time() const { return time_; }
    void setTimeScale(float scale);
    void runFrame(double realDeltaSeconds);
    bool inFrame() const { return inFrame_; }
    // How many real seconds may pass before the next frame has work to do: 0 while anything moves
    // or is pending (input, starts, a scene load, posted completions, a running tween, a task
    // waiting for the next frame, an update that needs every frame); else the time until the
    // next delayed call or task wait falls due; infinity when nothing at all is scheduled. While
    // the time scale is 0 or an overlay covers the app, game time stands still: its tweens and
    // timers count for nothing. A window sleeps that long unless an event arrives first.
    double secondsUntilWork();
    // What makes `secondsUntilWork` 0, one line each ("update of LoopAnimation on Panel/Star",
    // "tween on Panel"): empty when the next frame may wait. For reports of screens that never
    // come to rest.
    std::vector<std::string> workThatNeedsFrames();
    // Called, from any thread, when work is posted for the main thread, so that a sleeping frame
    // loop wakes up. Set by the backend; none by default.
    void setWakeHandler(std::function<void()> handler);

    // --- screen and canvas ---
    // The pixel size of the game area: the window's.
    void setScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screenSize_; }
    // Screen pixels per point of the window (a browser's CSS pixel): 3 on a phone whose page
    // draws at three times its CSS size, 1 on a usual desktop window. Sizes meant for fingers
    // are points.
    void setPixelDensity(float pixelsPerPoint) { pixelDensity_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1; }
    float pixelDensity() const { return pixelDensity_; }
    // The canvas scaler: the reference resolution and the width-or-height match weight (0 width, 1 height).
    void setCanvasScaler(Vec2 referenceResolution, float matchWidthOrHeight);
    float matchWidthOrHeight() const { return match_; }
    Vec2 canvasSize() const { return canvasSize_; }
    // Pixels per canvas unit.
    float canvasScale() const { return canvasScale_; }
    Vec2 screenToCanvas(Vec2 pixel) const;
    Vec2 canvasToScreen(Vec2 canvas) const;

    // --- input ---
    void pushInput(InputEvent event);
    // True during the frame in which the back key (Escape, the phone's back key) went down.
    bool backKeyPressed() const { return backPressed_; }
    // True during the frame in which `key` went down (keyboard play).
    bool keyPressed(Key key) const;
    // True during a frame in which any key went down.
    bool anyKeyPressed() const { return !keysPressed_.empty(); }
    // The text typed during this frame (UTF-8; empty when none), for a field taking typed text.
    // Backspace is in it as '\b' where it came: a slow frame may gather keys typed quickly, and
    // "ab", Backspace, "c" must come out as "ac".
    const std::string& textTyped() const { return textTyped_; }
    // A field on screen takes the typed text: the keys are its own, not keyboard play's.
    void setTakingText(bool taking) { takingText_ = taking; }
    bool takingText() const { return takingText_; }
    // True during the frame in which a pointer went down (a tap or the start of a drag).
    bool pointerPressed() const { return pointerPressed_; }
    // The topmost visible object under `position` that blocks taps, or none. Hit-tests the layout as
    // it stands: settle it first when it may have changed since the last frame was drawn.
    Object* hitTest(Vec2 position) const;
    // True from an AppBackground event to the next AppForeground; each change (not a repeat) is
    // sent to every awake component as `onApplicationPause`.
    bool inBackground() const { return inBackground_; }

    // --- full-screen overlays ---
    // A full-screen overlay (an advert, a consent form) lies over the whole app the way a phone's
    // own advert or form window does. While one is shown the app is covered: game time stands
    // still (`deltaTime` is 0, so every screen's updates, tasks, delayed calls and tweens wait;
    // the overlays count on unscaled time), and the back key goes to the topmost overlay instead
    // of the screens (`backKeyPressed` stays false). `onBack` is what the key does there; when it
    // is empty the overlay takes the key and ignores it. An overlay covers while its component is
    // active and enabled; the one added last is the topmost.
    void addOverlay(Component& overlay, std::function<void()> onBack);
    void removeOverlay(const Component& overlay);
    bool covered() const;

    // --- layout ---
    // Places the children of every active layout group, inner groups first, as they will be drawn.
    // The renderer runs it before drawing and pointer input before hit-testing, so that a tap lands
    // on what the player sees even on a screen whose layout changed during the last frame.
    void settleLayout();

    // --- delayed calls and completions ---
    void scheduleInvoke(Component& owner, std::string name, double seconds, std::function<void()> action);
    void cancelInvokes(const Component& owner, std::optional<std::string_view> name);
    bool isInvoking(const Component& owner, std::string_view name) const;
    // Thread-safe: `action` runs on the main thread at the end of the next frame.
    void postToMainThread(std::function<void()> action);
    // How many batches of posted work have run so far (tasks waiting for posted work look).
    std::uint64_t postedWorkRun() const { return postedWorkRun_; }

    tween::TweenSystem& tweens() { return *tweens_; }

    // --- lifetime of the app ---
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // For a host that cannot end the app (a browser tab that is its first page): the app runs on.
    void clearQuitRequest() { quitRequested_ = false; }

    // Bookkeeping for objects and components (called by Object and Component).
    // A component was enabled in an active object: its start is queued if it has not started,
    // and it joins the components to update.
    void componentEnabled(Component& component);
    // A component was disabled or hidden, or its updates were switched off: the list of
    // components to update is pruned next frame.
    void componentDisabled() { updatersNeedPruning_ = true; }
    // An active, enabled component's updates were switched on: it joins the components to update,
    // in the running update phase when its place in tree order lies ahead.
    void componentUpdatesResumed(Component& component);
    // Sibling order or a parent changed: the list of components to update is re-sorted.
    void treeOrderChanged() { treeOrderChanged_ = true; }
    void queueDestroy(Object& object);
    // Lifecycle calls (awake, onEnable, onDisable, onDestroy) run inside a cascade; an object
    // destroyed meanwhile goes at the end of the outermost cascade, or of the frame.
    void beginLifecycleCascade() { ++cascadeDepth_; }
    void endLifecycleCascade();
    bool defersDestruction() const { return inFrame_ || cascadeDepth_ > 0; }
    void registerTaskOwner(Component& component);

private:
    struct DelayedCall {
        WeakRef<Component> owner;
        std::string name;
        double remaining;
        std::uint64_t scheduledFrame;
        std::function<void()> action;
    };
    struct PointerState {
        WeakRef<Object> pressed;    // the button object that went down, if any
        WeakRef<Object> dragTarget; // the scroll view under the press, if any
        Vec2 downPosition{};
        Vec2 lastPosition{};
        bool dragging = false;
    };

    void processInput();
    void handlePointerDown(const InputEvent& event);
    void handlePointerMove(const InputEvent& event);
    void handlePointerUp(const InputEvent& event);
    void broadcast(const std::function<void(Component&)>& call);
    void setInBackground(bool background);
    // Hands the back key to the topmost overlay; false when none is shown.
    bool sendBackToOverlay();
    void queueStart(Component& component);
    void runStarts();
    void pruneUpdaters();
    void sortUpdaters();
    void runUpdates();
    void runTasks();
    void runDelayedCalls();
    void runMainThreadQueue();
    void runDestroys();
    void performSceneLoad(int buildIndex);
    void updateCanvasSize();
    // `secondsUntilWork`; with `reasons`, every cause of a 0 is added to it instead of returning at
    // the first.
    double secondsUntilWork(std::vector<std::string>* reasons);

    std::unique_ptr<Object> sceneRoot_;
    std::unique_ptr<Object> keptRoot_;
    std::unique_ptr<tween::TweenSystem> tweens_;
    std::map<int, SceneBuilder> scenes_;
    int activeScene_ = -1;
    std::optional<int> pendingScene_;

    FrameTime time_;
    bool inFrame_ = false;
    int cascadeDepth_ = 0;
    bool quitRequested_ = false;

    Vec2 screenSize_{1080, 1920};
    float pixelDensity_ = 1;
    Vec2 referenceResolution_{1080, 1920};
    float match_ = 0;
    Vec2 canvasSize_{1080, 1920};
    float canvasScale_ = 1;

    std::deque<InputEvent> inputQueue_;
    PointerState pointer_;
    bool backPressed_ = false;
    bool pointerPressed_ = false;
    std::vector<Key> keysPressed_;
    std::string textTyped_;
    bool takingText_ = false;
    bool inBackground_ = false;

    struct Overlay {
        WeakRef<Component> owner;
        std::function<void()> onBack;
    };
    std::vector<Overlay> overlays_;

    std::vector<WeakRef<Component>> pendingStarts_;
    // The active, enabled components that may have an update, in tree order once sorted. Kept
    // up to date by enable, disable and tree-order changes rather than by walking the tree each
    // frame; entries that went inactive are pruned at the next update phase.
    std::vector<WeakRef<Component>> updaters_;
    std::size_t updatersSorted_ = 0; // how many at the front are in tree order
    // During the update phase: the entry being updated and the end of the phase's entries.
    std::size_t updating_ = 0;
    std::size_t updatePhaseEnd_ = 0;
    bool inUpdatePhase_ = false;
    bool updatersNeedPruning_ = false;
    bool treeOrderChanged_ = false;
    std::vector<WeakRef<Object>> pendingDestroys_;
    std::vector<WeakRef<Component>> taskOwners_;
    std::vector<DelayedCall> delayedCalls_;

    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
    std::uint64_t postedWorkRun_ = 0;
    std::function<void()> wakeHandler_;
};

} // namespace engine

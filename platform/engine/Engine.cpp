#include "platform/engine/Engine.h"

#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace engine {

namespace {

Engine* currentEngine = nullptr;

// How far (canvas units) a press may move before it becomes a drag of the scroll view under it.
constexpr float dragThreshold = 12;

// Collects the components of a subtree in tree order, for phases that must not walk the tree
// while callbacks change it.
void collectComponents(Object& object, std::vector<WeakRef<Component>>& out) {
    if (!object.activeInHierarchy())
        return;
    for (const auto& component : object.components())
        if (component->enabled())
            out.push_back(component->handle());
    for (const auto& child : object.children())
        collectComponents(*child, out);
}

std::optional<Rect> intersect(const std::optional<Rect>& clip, const Rect& area) {
    if (!clip)
        return area;
    float left = std::max(clip->x, area.x);
    float bottom = std::max(clip->y, area.y);
    float right = std::min(clip->x + clip->width, area.x + area.width);
    float top = std::min(clip->y + clip->height, area.y + area.height);
    return Rect{left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

void settleLayoutOf(Object& object) {
    if (!object.activeSelf())
        return;
    for (const auto& child : object.children())
        settleLayoutOf(*child);
    for (const auto& component : object.components())
        if (auto* layout = dynamic_cast<HorizontalLayoutGroup*>(component.get()); layout && layout->enabled())
            layout->rebuildLayout();
}

void hitTestSubtree(const Object& object, Vec2 point, std::optional<Rect> clip, const Object*& best) {
    if (!object.activeInHierarchy())
        return;
    if (auto* group = object.getComponent<CanvasGroup>(); group && !group->blocksTaps)
        return;
    Rect area = object.worldRect();
    bool insideClip = !clip || clip->contains(point);
    if (insideClip && area.contains(point)) {
        for (const auto& component : object.components()) {
            auto* graphic = dynamic_cast<const Graphic*>(component.get());
            if (graphic && graphic->enabled() && graphic->blocksTaps) {
                best = &object;
                break;
            }
        }
    }
    if (object.getComponent<RectMask>())
        clip = intersect(clip, area);
    for (const auto& child : object.children())
        hitTestSubtree(*child, point, clip, best);
}

} // namespace

Engine::Engine() : tweens_(std::make_unique<tween::TweenSystem>()) {
    currentEngine = this;
    sceneRoot_ = std::make_unique<Object>("Scene");
    keptRoot_ = std::make_unique<Object>("Kept");
    updateCanvasSize();
    sceneRoot_->makeLiveRoot(*this);
    keptRoot_->makeLiveRoot(*this);
}

Engine::~Engine() {
    // Objects first: their destructors may still reach the engine. No lifecycle calls run at
    // shutdown (what they would touch may be gone already); components that own threads or
    // requests let go of them in their destructors.
    sceneRoot_.reset();
    keptRoot_.reset();
    if (currentEngine == this)
        currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) {
        Log::error("No engine is running");
        std::abort();
    }
    return *currentEngine;
}

bool Engine::exists() {
    return currentEngine != nullptr;
}

// --- scenes ---

void Engine::keepAcrossScenes(Object& object) {
    if (&object == sceneRoot_.get() || &object == keptRoot_.get())
        return;
    object.setParent(*keptRoot_, true);
}

void Engine::registerScene(int buildIndex, SceneBuilder builder) {
    scenes_[buildIndex] = std::move(builder);
}

bool Engine::hasScene(int buildIndex) const {
    return scenes_.contains(buildIndex);
}

void Engine::loadScene(int buildIndex) {
    if (!hasScene(buildIndex)) {
        Log::error(fmt::format("Scene {} is not in the build", buildIndex));
        return;
    }
    if (inFrame_) {
        pendingScene_ = buildIndex;
        return;
    }
    performSceneLoad(buildIndex);
}

void Engine::performSceneLoad(int buildIndex) {
    // The old scene goes with everything it owns; tweens, tasks and delayed calls bound to its
    // objects read their handles as none and are dropped.
    sceneRoot_->setActive(false);
    while (sceneRoot_->childCount() > 0)
        sceneRoot_->child(sceneRoot_->childCount() - 1).destroyImmediate();
    for (auto& component : sceneRoot_->components_)
        if (component->awoken_)
            component->onDestroy();
    sceneRoot_->components_.clear();
    std::erase_if(delayedCalls_, [](const DelayedCall& call) { return !call.owner; });
    activeScene_ = buildIndex;
    // Built inactive, then shown at once: awake and onEnable run once the whole scene exists.
    scenes_.at(buildIndex)(*sceneRoot_);
    updateCanvasSize();
    sceneRoot_->setActive(true);
}

Object* Engine::findObject(std::string_view pathOrName) const {
    if (pathOrName.empty())
        return nullptr;
    for (const Object* root : {sceneRoot_.get(), keptRoot_.get()})
        if (Object* found = root->find(pathOrName))
            return found;
    if (pathOrName.find('/') != std::string_view::npos)
        return nullptr;
    Object* match = nullptr;
    int matches = 0;
    std::function<void(Object&)> visit = [&](Object& object) {
        for (const auto& child : object.children()) {
            if (child->name() == pathOrName) {
                match = child.get();
                ++matches;
            }
            visit(*child);
        }
    };
    visit(*sceneRoot_);
    visit(*keptRoot_);
    return matches == 1 ? match : nullptr;
}

// --- time and the frame ---

void Engine::setTimeScale(float scale) {
    time_.timeScale = std::max(0.0f, scale);
}

void Engine::runFrame(double realDeltaSeconds) {
    Engine* previous = currentEngine;
    currentEngine = this;
    inFrame_ = true;
    ++time_.frameCount;

    processInput();

    time_.unscaledDeltaTime = std::max(0.0, realDeltaSeconds);
    time_.deltaTime = covered() ? 0.0 : time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;

    runStarts();
    runUpdates();
    runTasks();
    runDelayedCalls();
    tweens_->tick(time_.deltaTime);

    runMainThreadQueue();
    runDestroys();
    if (pendingScene_) {
        int scene = *pendingScene_;
        pendingScene_.reset();
        performSceneLoad(scene);
        // The new scene's starts run before it is first drawn, as they would before its first
        // update.
        runStarts();
        runDestroys();
    }
    inFrame_ = false;
    currentEngine = previous ? previous : this;
}

void Engine::queueStart(Component& component) {
    component.startQueued_ = true;
    pendingStarts_.push_back(component.handle());
}

void Engine::runStarts() {
    // Starts may enable further components; those start in this same phase.
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& handle : batch) {
            Component* component = handle.get();
            if (!component)
                continue;
            component->startQueued_ = false;
            // An object already on its way out (a duplicate that removed itself in `awake`) never
            // starts, also when its scene was loaded at the end of a frame, after that frame's
            // deferred destruction had run.
            if (component->started_ || !component->isActiveAndEnabled() ||
                component->object().destroyPending())
                continue;
            component->started_ = true;
            component->start();
        }
    }
}

void Engine::componentEnabled(Component& component) {
    if (!component.started_ && !component.startQueued_)
        queueStart(component);
    if (component.updateRegistered_ || component.lacksUpdate_ || !component.updating_)
        return;
    component.updateRegistered_ = true;
    updaters_.push_back(component.handle());
}

namespace {

std::size_t depthOf(const Object& object) {
    std::size_t depth = 0;
    for (const Object* at = object.parent(); at; at = at->parent())
        ++depth;
    return depth;
}

// True when `a` comes before `b` in the frame's tree order: the scene before the kept objects, an
// object before its children, children in sibling order, an object's components in their order.
bool comesBefore(const Component& a, const Component& b, const Object& sceneRoot) {
    const Object* left = &a.object();
    const Object* right = &b.object();
    if (left == right) {
        for (const auto& component : left->components()) {
            if (component.get() == &a)
                return &a != &b;
            if (component.get() == &b)
                return false;
        }
        return false;
    }
    std::size_t leftDepth = depthOf(*left);
    std::size_t rightDepth = depthOf(*right);
    for (; leftDepth > rightDepth; --leftDepth)
        left = left->parent();
    for (; rightDepth > leftDepth; --rightDepth)
        right = right->parent();
    if (left == right) // one object holds the other
        return depthOf(a.object()) < depthOf(b.object());
    while (left->parent() != right->parent()) {
        left = left->parent();
        right = right->parent();
    }
    if (!left->parent())
        return left == &sceneRoot;
    return left->siblingIndex() < right->siblingIndex();
}

} // namespace

void Engine::componentUpdatesResumed(Component& component) {
    if (component.updateRegistered_ || component.lacksUpdate_)
        return;
    component.updateRegistered_ = true;
    const Component* current = inUpdatePhase_ ? updaters_[updating_].get() : nullptr;
    // Outside the update phase (or after a change of tree order in it, when the phase's order no
    // longer matches the tree) it joins at the end, to be sorted in at the next phase.
    if (!current || treeOrderChanged_ || !comesBefore(*current, component, *sceneRoot_)) {
        updaters_.push_back(component.handle());
        return;
    }
    // Its place in the phase's part of the list, which is in tree order.
    std::size_t at = updating_ + 1;
    for (; at < updatePhaseEnd_; ++at) {
        const Component* next = updaters_[at].get();
        if (next && comesBefore(component, *next, *sceneRoot_))
            break;
    }
    updaters_.insert(updaters_.begin() + static_cast<std::ptrdiff_t>(at), component.handle());
    ++updatePhaseEnd_;
    ++updatersSorted_;
}

void Engine::pruneUpdaters() {
    // In place and stable, counting the survivors of the sorted front part.
    std::size_t kept = 0;
    std::size_t sortedKept = 0;
    for (std::size_t i = 0; i < updaters_.size(); ++i) {
        Component* component = updaters_[i].get();
        if (component && component->isActiveAndEnabled() && !component->lacksUpdate_ &&
            component->updating_) {
            if (i < updatersSorted_)
                ++sortedKept;
            if (kept != i)
                updaters_[kept] = std::move(updaters_[i]);
            ++kept;
        } else if (component) {
            component->updateRegistered_ = false;
        }
    }
    updaters_.resize(kept);
    updatersSorted_ = sortedKept;
    updatersNeedPruning_ = false;
}

void Engine::sortUpdaters() {
    auto before = [this](const WeakRef<Component>& a, const WeakRef<Component>& b) {
        return comesBefore(*a.get(), *b.get(), *sceneRoot_);
    };
    // After a reordering everything is sorted again; otherwise only the newcomers at the end are
    // sorted and merged into the part already in order.
    auto sortedEnd = updaters_.begin() + static_cast<std::ptrdiff_t>(treeOrderChanged_ ? 0 : updatersSorted_);
    std::sort(sortedEnd, updaters_.end(), before);
    std::inplace_merge(updaters_.begin(), sortedEnd, updaters_.end(), before);
    updatersSorted_ = updaters_.size();
    treeOrderChanged_ = false;
}

void Engine::runUpdates() {
    // The components to update are the ones active and enabled as the phase begins, in the tree
    // order of that moment: pruning and sorting happen here, and entries that join during the
    // phase are appended beyond its end.
    bool needsSorting = treeOrderChanged_ || updatersSorted_ < updaters_.size();
    if (updatersNeedPruning_ || needsSorting)
        pruneUpdaters();
    if (needsSorting)
        sortUpdaters();
    // Components whose updates are switched on during the phase may join it at their place ahead.
    inUpdatePhase_ = true;
    updatePhaseEnd_ = updaters_.size();
    for (updating_ = 0; updating_ < updatePhaseEnd_; ++updating_) {
        Component* component = updaters_[updating_].get();
        // `isActiveAndEnabled` read in place: this is asked of every component every frame.
        if (!component || !component->started_ || component->lacksUpdate_ || !component->updating_ ||
            !component->enabled_ || !component->object_->activeInHierarchy())
            continue;
        component->update();
        // Only the base update sets this, and it touches nothing else.
        if (component->lacksUpdate_)
            updatersNeedPruning_ = true;
    }
    inUpdatePhase_ = false;
}

void Engine::registerTaskOwner(Component& component) {
    for (const auto& owner : taskOwners_)
        if (owner.get() == &component)
            return;
    taskOwners_.push_back(component.handle());
}

void Engine::runTasks() {
    // By index: a task may start tasks on a component that was not registered yet.
    for (std::size_t i = 0; i < taskOwners_.size(); ++i) {
        Component* owner = taskOwners_[i].get();
        if (owner && owner->isActiveAndEnabled())
            owner->pollTasks(time_.frameCount, time_.deltaTime);
    }
    std::erase_if(taskOwners_, [](const WeakRef<Component>& owner) {
        Component* component = owner.get();
        return !component || component->tasks_.empty();
    });
}

void Engine::scheduleInvoke(Component& owner, std::string name, double seconds,
                            std::function<void()> action) {
    delayedCalls_.push_back(DelayedCall{owner.handle(), std::move(name), std::max(0.0, seconds),
                                        time_.frameCount, std::move(action)});
}

void Engine::cancelInvokes(const Component& owner, std::optional<std::string_view> name) {
    for (auto& call : delayedCalls_)
        if (call.owner.get() == &owner && (!name || call.name == *name))
            call.action = nullptr;
}

bool Engine::isInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& call) {
        return call.action && call.owner.get() == &owner && call.name == name;
    });
}

void Engine::runDelayedCalls() {
    // Calls scheduled in an earlier frame count this frame's time; the ones that fall due run
    // in the order they fall due (the most overdue first), ties in the order they were made.
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < delayedCalls_.size(); ++i) {
        auto& call = delayedCalls_[i];
        if (!call.action || !call.owner || call.scheduledFrame >= time_.frameCount)
            continue;
        call.remaining -= time_.deltaTime;
        if (call.remaining <= 1e-9)
            due.push_back(i);
    }
    std::stable_sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        return delayedCalls_[a].remaining < delayedCalls_[b].remaining;
    });
    std::vector<std::function<void()>> actions;
    actions.reserve(due.size());
    std::vector<WeakRef<Component>> owners;
    for (std::size_t index : due) {
        actions.push_back(std::move(delayedCalls_[index].action));
        owners.push_back(delayedCalls_[index].owner);
        delayedCalls_[index].action = nullptr;
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& call) { return !call.action || !call.owner; });
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (owners[i])
            actions[i]();
}

void Engine::postToMainThread(std::function<void()> action) {
    std::lock_guard lock(mainThreadMutex_);
    mainThreadQueue_.push_back(std::move(action));
    if (wakeHandler_)
        wakeHandler_();
}

void Engine::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(mainThreadMutex_);
    wakeHandler_ = std::move(handler);
}

double Engine::secondsUntilWork() {
    return secondsUntilWork(nullptr);
}

std::vector<std::string> Engine::workThatNeedsFrames() {
    std::vector<std::string> reasons;
    secondsUntilWork(&reasons);
    return reasons;
}

double Engine::secondsUntilWork(std::vector<std::string>* reasons) {
    constexpr double now = 0;
    // Notes work for the next frame; true when the caller wants no list of reasons, so that the
    // answer (0) is known at once.
    bool needsFrame = false;
    auto busy = [&](auto describe) {
        needsFrame = true;
        if (reasons)
            reasons->push_back(describe());
        return !reasons;
    };
    if ((!inputQueue_.empty() || !pendingStarts_.empty() || pendingScene_ || !pendingDestroys_.empty()) &&
        busy([] { return std::string("input, a start, a scene load or a destruction"); }))
        return now;
    {
        std::lock_guard lock(mainThreadMutex_);
        if (!mainThreadQueue_.empty() && busy([] { return std::string("work posted to the main thread"); }))
            return now;
    }
    // Under an overlay, and at time scale 0, game time stands still: tweens, delayed calls and
    // timed task waits are frozen until it moves again, so only updates that need frames and
    // tasks waiting a frame count.
    const bool gameTimeStopped = covered() || time_.timeScale <= 0;
    if (!gameTimeStopped && tweens_->animating()) {
        if (!reasons)
            return now;
        needsFrame = true;
        for (const Object* object : tweens_->animatingObjects())
            reasons->push_back("tween on " + object->path());
    }
    for (const auto& handle : updaters_) {
        const Component* component = handle.get();
        if (component && !component->lacksUpdate_ && component->updating_ &&
            component->isActiveAndEnabled() && (!component->started_ || component->needsFrames()) &&
            busy([&] {
                return fmt::format("update of {} on {}", component->typeName(), component->object().path());
            }))
            return now;
    }
    double gameSeconds = std::numeric_limits<double>::infinity();
    for (const auto& call : delayedCalls_)
        if (call.action && call.owner)
            gameSeconds = std::min(gameSeconds, call.remaining);
    for (const auto& owner : taskOwners_) {
        const Component* component = owner.get();
        if (!component || !component->isActiveAndEnabled())
            continue;
        for (const auto& running : component->tasks_) {
            if (running.cancelled || running.task.done())
                continue;
            const auto& promise = running.task.handle().promise();
            if (promise.waitingForPosted) {
                // Asleep until posted work runs, which wakes the loop; due once it has.
                if (promise.postedSeen != postedWorkRun_ && busy([&] {
                        return fmt::format("task of {} on {} after posted work", component->typeName(),
                                           component->object().path());
                    }))
                    return now;
                continue;
            }
            if (promise.waitingForFrame && busy([&] {
                    return fmt::format("task of {} on {} waiting for the next frame", component->typeName(),
                                       component->object().path());
                }))
                return now;
            gameSeconds = std::min(gameSeconds, promise.waitSeconds - promise.waited);
        }
    }
    if (needsFrame)
        return now;
    if (gameTimeStopped)
        return std::numeric_limits<double>::infinity();
    if (gameSeconds <= 0)
        return now;
    return gameSeconds / time_.timeScale;
}

void Engine::runMainThreadQueue() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(mainThreadMutex_);
        actions.swap(mainThreadQueue_);
    }
    if (!actions.empty())
        ++postedWorkRun_;
    for (auto& action : actions)
        action();
}

void Engine::queueDestroy(Object& object) {
    pendingDestroys_.push_back(object.handle());
}

void Engine::endLifecycleCascade() {
    if (--cascadeDepth_ == 0 && !inFrame_)
        runDestroys();
}

void Engine::runDestroys() {
    while (!pendingDestroys_.empty()) {
        auto batch = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& handle : batch)
            if (Object* object = handle.get())
                object->destroyImmediate();
    }
}

// --- screen and canvas ---

void Engine::setScreenSize(Vec2 pixels) {
    screenSize_ = {std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)};
    updateCanvasSize();
}

void Engine::setCanvasScaler(Vec2 referenceResolution, float matchWidthOrHeight) {
    referenceResolution_ = referenceResolution;
    match_ = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    updateCanvasSize();
}

void Engine::updateCanvasSize() {
    // The scale blends the width and height ratios on a log scale, so a weight of 0.5 treats
    // "twice as wide" and "half as tall" alike.
    float widthRatio = screenSize_.x / referenceResolution_.x;
    float heightRatio = screenSize_.y / referenceResolution_.y;
    float logScale = std::log2(widthRatio) * (1 - match_) + std::log2(heightRatio) * match_;
    canvasScale_ = std::exp2(logScale);
    canvasSize_ = {screenSize_.x / canvasScale_, screenSize_.y / canvasScale_};
    for (Object* root : {sceneRoot_.get(), keptRoot_.get()})
        if (root)
            root->rect().sizeDelta = canvasSize_;
}

Vec2 Engine::screenToCanvas(Vec2 pixel) const {
    return {pixel.x / canvasScale_ - canvasSize_.x / 2, canvasSize_.y / 2 - pixel.y / canvasScale_};
}

Vec2 Engine::canvasToScreen(Vec2 canvas) const {
    return {(canvas.x + canvasSize_.x / 2) * canvasScale_, (canvasSize_.y / 2 - canvas.y) * canvasScale_};
}

// --- input ---

void Engine::pushInput(InputEvent event) {
    inputQueue_.push_back(event);
}

Object* Engine::hitTest(Vec2 position) const {
    const Object* best = nullptr;
    hitTestSubtree(*sceneRoot_, position, std::nullopt, best);
    hitTestSubtree(*keptRoot_, position, std::nullopt, best);
    return const_cast<Object*>(best);
}

void Engine::settleLayout() {
    settleLayoutOf(*sceneRoot_);
    settleLayoutOf(*keptRoot_);
}

bool Engine::keyPressed(Key key) const {
    return std::find(keysPressed_.begin(), keysPressed_.end(), key) != keysPressed_.end();
}

void Engine::processInput() {
    backPressed_ = false;
    pointerPressed_ = false;
    keysPressed_.clear();
    textTyped_.clear();
    if (!inputQueue_.empty())
        settleLayout();
    while (!inputQueue_.empty()) {
        InputEvent event = inputQueue_.front();
        inputQueue_.pop_front();
        switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            pointerPressed_ = true;
            handlePointerDown(event);
            break;
        case InputEvent::Kind::PointerMove:
            handlePointerMove(event);
            break;
        case InputEvent::Kind::PointerUp:
            handlePointerUp(event);
            break;
        case InputEvent::Kind::Back:
            if (!sendBackToOverlay())
                backPressed_ = true;
            break;
        case InputEvent::Kind::FocusLost:
        case InputEvent::Kind::FocusGained: {
            const bool hasFocus = event.kind == InputEvent::Kind::FocusGained;
            broadcast([hasFocus](Component& component) { component.onApplicationFocus(hasFocus); });
            break;
        }
        case InputEvent::Kind::AppBackground:
            setInBackground(true);
            break;
        case InputEvent::Kind::AppForeground:
            setInBackground(false);
            break;
        case InputEvent::Kind::KeyDown:
            keysPressed_.push_back(event.key);
            if (event.key == Key::Backspace)
                textTyped_ += '\b';
            break;
        case InputEvent::Kind::TextInput:
            textTyped_ += event.text;
            break;
        }
    }
}

void Engine::handlePointerDown(const InputEvent& event) {
    pointer_ = PointerState{};
    pointer_.downPosition = event.position;
    pointer_.lastPosition = event.position;
    Object* hit = hitTest(event.position);
    if (!hit)
        return;
    if (auto* scroll = hit->getComponentInParent<ScrollView>(); scroll && scroll->isActiveAndEnabled())
        pointer_.dragTarget = scroll->object().handle();
    auto* button = hit->getComponentInParent<Button>();
    if (button && button->isActiveAndEnabled() && button->acceptsInput()) {
        pointer_.pressed = button->object().handle();
        button->pointerDown();
    }
}

void Engine::handlePointerMove(const InputEvent& event) {
    Vec2 delta = event.position - pointer_.lastPosition;
    pointer_.lastPosition = event.position;
    Object* target = pointer_.dragTarget.get();
    if (!target)
        return;
    auto* scroll = target->getComponent<ScrollView>();
    if (!scroll)
        return;
    if (!pointer_.dragging) {
        Vec2 moved = event.position - pointer_.downPosition;
        if (std::hypot(moved.x, moved.y) < dragThreshold)
            return;
        pointer_.dragging = true;
        // A drag is not a tap: the press on a button inside the scroll view is let go.
        if (Object* pressed = pointer_.pressed.get())
            if (auto* button = pressed->getComponent<Button>())
                button->pointerUp(false);
        pointer_.pressed.reset();
        scroll->beginDrag();
        delta = moved;
    }
    scroll->drag(delta);
}

void Engine::handlePointerUp(const InputEvent& event) {
    if (pointer_.dragging) {
        if (Object* target = pointer_.dragTarget.get())
            if (auto* scroll = target->getComponent<ScrollView>())
                scroll->endDrag();
    } else if (Object* pressed = pointer_.pressed.get()) {
        if (auto* button = pressed->getComponent<Button>()) {
            Object* hit = hitTest(event.position);
            auto* released = hit ? hit->getComponentInParent<Button>() : nullptr;
            bool clicked = released == button && button->isActiveAndEnabled() && button->acceptsInput();
            button->pointerUp(clicked);
        }
    }
    pointer_ = PointerState{};
}

void Engine::broadcast(const std::function<void(Component&)>& call) {
    std::vector<WeakRef<Component>> components;
    collectComponents(*sceneRoot_, components);
    collectComponents(*keptRoot_, components);
    for (auto& handle : components)
        if (Component* component = handle.get(); component && component->awoken_)
            call(*component);
}

void Engine::setInBackground(bool background) {
    // A minimised window that is also hidden, or restored after a maximise, repeats a state: only
    // changes count.
    if (inBackground_ == background)
        return;
    inBackground_ = background;
    broadcast([background](Component& component) { component.onApplicationPause(background); });
}

// --- full-screen overlays ---

void Engine::addOverlay(Component& overlay, std::function<void()> onBack) {
    removeOverlay(overlay);
    overlays_.push_back(Overlay{overlay.handle(), std::move(onBack)});
}

void Engine::removeOverlay(const Component& overlay) {
    std::erase_if(overlays_,
                  [&overlay](const Overlay& entry) { return !entry.owner || entry.owner.get() == &overlay; });
}

bool Engine::covered() const {
    return std::any_of(overlays_.begin(), overlays_.end(), [](const Overlay& entry) {
        const Component* owner = entry.owner.get();
        return owner && owner->isActiveAndEnabled();
    });
}

bool Engine::sendBackToOverlay() {
    for (auto entry = overlays_.rbegin(); entry != overlays_.rend(); ++entry) {
        Component* owner = entry->owner.get();
        if (!owner || !owner->isActiveAndEnabled())
            continue;
        // A copy: the handler may close the overlay, which takes it off the list.
        auto onBack = entry->onBack;
        if (onBack)
            onBack();
        return true;
    }
    return false;
}

} // namespace engine

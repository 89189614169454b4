#pragma once

#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"

#include <exception>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Object;

// Behaviour attached to an object. The lifecycle, driven by the engine:
//   awake()      once, the first time the object is active in the hierarchy;
//   onEnable()   every time it becomes active (synchronously inside the call that shows it);
//   start()      once, in the frame's start phase before its first update();
//   update()     once a frame while active and enabled and its updates are on (a component that
//                does not override it is dropped from the engine's list of components to update
//                after its first frame; an override must not call `Component::update()`);
//   onDisable()  every time it is hidden (its tasks are dropped first);
//   onDestroy()  once, when it is destroyed, if awake() ran.
// Tasks (`startTask`) are dropped when the object is hidden or destroyed; delayed calls
// (`invoke`) keep counting while it is hidden and die with the component.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Active in the hierarchy and enabled: it receives updates (while they are on).
    bool isActiveAndEnabled() const;

    // Whether `update` runs. A component with nothing to do for a while (an animation at rest)
    // switches its updates off, so that the frame does not call it at all, and on again when it
    // has work. Switched on during the update phase, it is updated in that phase when the phase has
    // not passed its place in tree order yet: the same frames as if it had stayed on and returned
    // at once. On by default; kept while the object is hidden.
    void setUpdating(bool updating);
    bool updating() const { return updating_; }

    // The class name without namespaces, used by `inspect` and in log lines.
    virtual std::string typeName() const;
    // The public state for the automation `inspect` command; null when the component offers none.
    virtual nlohmann::json inspect() const;

    // Starts a task and runs it at once up to its first await. A hidden object starts no task
    // (a warning line says so), as its tasks would be dropped at once anyway.
    void startTask(Task task);
    void stopAllTasks();
    std::size_t runningTaskCount() const;

    // Calls `action` after `seconds` of game time. `name` is the operation it stands for, so that
    // it can be cancelled or asked about.
    void invoke(std::string name, double seconds, std::function<void()> action);
    void cancelInvoke(std::string_view name);
    void cancelAllInvokes();
    bool isInvoking(std::string_view name) const;

    WeakRef<Component> handle() const { return {const_cast<Component*>(this), life_}; }
    const LifeToken& lifeToken() const { return life_; }

    // Whether this component's update must run every frame even while nothing else moves. An
    // update that only reacts to input, focus, the screen size or to what other frames change
    // says no, so that an idle window may sleep until the next event or timer.
    virtual bool needsFrames() const { return true; }

    // The app's window lost (false) or regained (true) the keyboard focus, as when the player
    // clicks another window and back. Sent to every awake, enabled component.
    virtual void onApplicationFocus(bool /*hasFocus*/) {}
    // The app went to the background (true: its window minimised or hidden, a phone app left) or
    // came back to the foreground (false). Sent to every awake, enabled component, once a change.
    virtual void onApplicationPause(bool /*paused*/) {}

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update();
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class Object;
    friend class Engine;

    struct RunningTask {
        Task task;
        bool cancelled = false;
    };

    void pollTasks(std::uint64_t frame, double deltaTime);
    // Drops finished and cancelled tasks, unless a task of this component is running.
    void removeFinishedTasks();
    // Runs one task up to its next await; false when the step destroyed this component.
    bool resumeTask(Task::Handle handle);
    // Logs a task's escaped exception with its message as an error line, and clears it.
    void reportTaskFailure(std::exception_ptr& failure) const;

    Object* object_ = nullptr;
    LifeToken life_ = makeLifeToken();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    // Set by the base `update()`: this component has no update of its own.
    bool lacksUpdate_ = false;
    // Switched by `setUpdating`.
    bool updating_ = true;
    // In the engine's list of components to update.
    bool updateRegistered_ = false;
    // How many of this component's tasks are running right now (a task may start another).
    int runningTasks_ = 0;
    std::vector<RunningTask> tasks_;
};

// A handle to a component of a concrete type.
template <class T> WeakRef<T> ref(T* component) {
    return component ? WeakRef<T>(component, component->lifeToken()) : WeakRef<T>();
}

} // namespace engine

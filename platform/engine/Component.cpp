/*
 * Implements what components share: switching on and off, engine updates, coroutine tasks and
 * named delayed calls. startTask stores a task and runs its first step; pollTasks runs later steps
 * once their wait is over, and both go through resumeTask. A step may start or stop tasks or
 * destroy the component, so runningTasks_ holds back removal from tasks_ meanwhile, and the shared
 * flag life_ tells whether the component survived.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"

#include <cxxabi.h>
#include <exception>
#include <fmt/format.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

namespace engine {

Component::Component() = default;

// resumeTask holds its own copy of this flag and reads it after a step to learn that the component
// is gone.
Component::~Component() {
    *life_ = false;
}

Engine& Component::engine() const {
    Engine* owner = object_ ? object_->engine() : nullptr;
    return owner ? *owner : Engine::current();
}

// While the object is hidden only the flag changes. awake runs once, before the first onEnable
// made here. On disabling, enabled_ is already false when onDisable runs, so startTask refuses a
// task started there.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!object_ || !object_->activeInHierarchy())
        return;
    if (enabled) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        onEnable();
        engine().componentEnabled(*this);
    } else {
        stopAllTasks();
        onDisable();
        engine().componentDisabled();
    }
}

void Component::setUpdating(bool updating) {
    if (updating_ == updating)
        return;
    updating_ = updating;
    if (!isActiveAndEnabled())
        return; // showing it registers it when its updates are on
    if (updating)
        engine().componentUpdatesResumed(*this);
    else
        engine().componentDisabled();
}

// An override must not call this base version, or it would be marked as having no update.
void Component::update() {
    // Reached only by components without an update of their own: the engine stops calling it.
    lacksUpdate_ = true;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

// Gives the bare class name: "engine::HouseConsentFormView" becomes "HouseConsentFormView". If
// demangling fails, the mangled name is used. The demangled buffer comes from malloc, hence
// std::free.
std::string Component::typeName() const {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(*this).name();
    auto lastColon = name.rfind("::");
    return lastColon == std::string::npos ? name : name.substr(lastColon + 2);
}

nlohmann::json Component::inspect() const {
    return nullptr;
}

void Component::startTask(Task task) {
    if (!task.valid())
        return;
    if (!isActiveAndEnabled()) {
        Log::warning(fmt::format("Task not started: object '{}' is hidden", object_ ? object_->name() : ""));
        return;
    }
    tasks_.push_back(RunningTask{std::move(task), false});
    engine().registerTaskOwner(*this);
    // The first step runs now, up to its first await. Resume through the handle, not the vector
    // element: the first step may start further tasks and grow the vector.
    if (!resumeTask(tasks_.back().task.handle()))
        return;
    removeFinishedTasks();
}

// Returns false when the step destroyed this component; the caller must then return without
// touching a member. The token is a local copy because life_ itself is gone by then. Steps nest
// when a task starts another, so runningTasks_ is a depth, not a flag.
bool Component::resumeTask(Task::Handle handle) {
    auto token = life_;
    ++runningTasks_;
    handle.resume();
    if (!*token)
        return false;
    --runningTasks_;
    reportTaskFailure(handle.promise().failure);
    return true;
}

void Component::reportTaskFailure(std::exception_ptr& failure) const {
    if (!failure)
        return;
    std::string reason = "an exception that is not a std::exception";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
    }
    // Cleared through the reference, so the promise no longer holds the failure and it is logged
    // once.
    failure = nullptr;
    Log::error(fmt::format("Task of {} on '{}' failed: {}", typeName(), object_->name(), reason));
}

// Erasing shifts the elements that pollTasks walks by index and drops tasks that may be in
// mid-step, so it waits until no step is running.
void Component::removeFinishedTasks() {
    if (runningTasks_ == 0)
        std::erase_if(tasks_,
                      [](const RunningTask& running) { return running.cancelled || running.task.done(); });
}

void Component::stopAllTasks() {
    if (runningTasks_ > 0) {
        // A task of this component is running: its frame cannot be destroyed under it. Mark
        // them all; they are removed once the running one has suspended.
        for (auto& running : tasks_)
            running.cancelled = true;
        return;
    }
    tasks_.clear();
}

std::size_t Component::runningTaskCount() const {
    std::size_t count = 0;
    for (const auto& running : tasks_)
        if (!running.cancelled && !running.task.done())
            ++count;
    return count;
}

void Component::pollTasks(std::uint64_t frame, double deltaTime) {
    if (tasks_.empty())
        return;
    // Index-based: a resumed task may start new tasks (appended, already past their first step).
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i].cancelled || tasks_[i].task.done())
            continue;
        auto handle = tasks_[i].task.handle();
        auto& promise = handle.promise();
        // A task that suspended in this frame waits for a later one, whatever it is waiting for.
        if (promise.suspendedFrame >= frame)
            continue;
        if (promise.waitingForPosted) {
            if (engine().postedWorkRun() == promise.postedSeen)
                continue;
        } else if (!promise.waitingForFrame) {
            promise.waited += deltaTime;
            // The tolerance absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, and
            // without it a wait of 1 second would take an eleventh frame.
            if (promise.waited + 1e-9 < promise.waitSeconds)
                continue;
        }
        if (!resumeTask(handle))
            return;
    }
    removeFinishedTasks();
}

void Component::invoke(std::string name, double seconds, std::function<void()> action) {
    engine().scheduleInvoke(*this, std::move(name), seconds, std::move(action));
}

void Component::cancelInvoke(std::string_view name) {
    engine().cancelInvokes(*this, name);
}

void Component::cancelAllInvokes() {
    // Passing no name selects this component's calls under every name.
    engine().cancelInvokes(*this, std::nullopt);
}

bool Component::isInvoking(std::string_view name) const {
    return engine().isInvoking(*this, name);
}

} // namespace engine

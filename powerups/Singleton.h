#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/log/Log.h"

#include <fmt/format.h>
#include <vector>

// The base of a screen component of which one instance is wanted, reached through `Instance`.
//
// The cached instance is a weak handle: once its object is destroyed (its screen unloaded) it
// reads as none, and the next `Instance` looks again in the loaded screen.
template <class T> class Singleton : public engine::Component {
public:
    // The single instance: the cached one; else the first active component of type T in the
    // loaded screen; else a new T on a new, empty object named "Controller" under the screen's
    // root, with a warning line. Needs a running engine.
    static T& Instance() {
        if (!instance) {
            engine::Object& screen = engine::Engine::current().sceneRoot();
            std::vector<T*> found;
            screen.getComponentsInChildren(found);
            for (T* candidate : found)
                if (candidate->isActiveAndEnabled()) {
                    instance = engine::ref(candidate);
                    break;
                }
            if (!instance) {
                T& made = screen.createChild("Controller").template addComponent<T>();
                instance = engine::ref(&made);
                // Not silent: a screen that was meant to carry one has lost it.
                engine::Log::warning(
                    fmt::format("No active {} in the screen: made one on 'Controller'", made.typeName()));
            }
        }
        return *instance.get();
    }

protected:
    // The base creation step: the first instance is cached; a later one removes its own object.
    // A T that overrides `awake` replaces this step and becomes the instance only through
    // `Instance`.
    void awake() override {
        if (!instance)
            instance = engine::ref(static_cast<T*>(this));
        else if (instance.get() != static_cast<T*>(this))
            object().destroy();
    }

private:
    inline static engine::WeakRef<T> instance;
};

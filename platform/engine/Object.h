#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/WeakRef.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;
class Object;

// The placement of an object inside its parent, in canvas units (y grows upwards):
// the anchors are fractions of the parent's rectangle (equal anchors pin a point, different ones
// stretch), `anchoredPosition` places the pivot relative to the anchors' reference point, and the
// size is the parent's anchored span plus `sizeDelta`.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 scale{1, 1, 1};
};

// A recipe for a subtree: `instantiate` builds a fresh copy of it under a parent. Object
// templates of the game (a called ball, a reward row) are prefabs.
struct Prefab {
    std::string name;
    std::function<void(Object& root)> build;
};

// A node of the scene tree. Parents own their children; an object is active in the hierarchy
// when it and all its ancestors are active and its root is live (a scene or the kept-objects root).
class Object {
public:
    explicit Object(std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- identity and tree ---
    const std::string& name() const { return name_; }
    void rename(std::string name) { name_ = std::move(name); }
    // The names from the root's child down to this object joined by "/".
    std::string path() const;
    Object* parent() const { return parent_; }
    Engine* engine() const { return engine_; }
    std::size_t childCount() const { return children_.size(); }
    Object& child(std::size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }

    Object& createChild(std::string name);
    // Builds a copy of `prefab` as the last child of this object.
    Object& instantiate(const Prefab& prefab);
    // Moves this object under `newParent` as its last child; keeps its world position when asked.
    void setParent(Object& newParent, bool keepWorldPosition = true);

    // A direct child by name, or none.
    Object* findChild(std::string_view name) const;
    // A descendant by a path of names relative to this object ("Row/Cell"); none if any step fails.
    Object* find(std::string_view path) const;
    // The first descendant with this name, depth first in tree order; none if there is none.
    Object* findDescendant(std::string_view name) const;

    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

    // Destroys the object and its subtree at the end of the current frame (at once when no frame
    // runs). Handles read as none from then on.
    void destroy();
    void destroyImmediate();
    bool destroyPending() const { return destroyPending_; }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- rectangle ---
    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }
    Vec2 size() const;
    void setSize(Vec2 size);
    Vec2 anchoredPosition() const { return rect_.anchoredPosition; }
    void setAnchoredPosition(Vec2 position) { rect_.anchoredPosition = position; }
    Vec3 localScale() const { return rect_.scale; }
    void setLocalScale(Vec3 scale) { rect_.scale = scale; }
    Vec3 lossyScale() const;
    // The pivot's position in the parent's space (relative to the parent's pivot, unscaled).
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 position);
    // The pivot's position in canvas space: the canvas centre is (0, 0), y grows upwards.
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 position);
    // The object's rectangle in canvas space, scales applied.
    Rect worldRect() const;

    // --- components ---
    template <class T, class... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        attachComponent(std::move(component));
        return result;
    }
    template <class T> T* getComponent() const {
        for (const auto& component : components_)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                return typed;
        return nullptr;
    }
    template <class T> T* getComponentInChildren() const {
        if (auto* own = getComponent<T>())
            return own;
        for (const auto& child : children_)
            if (auto* found = child->getComponentInChildren<T>())
                return found;
        return nullptr;
    }
    template <class T> T* getComponentInParent() const {
        for (const Object* at = this; at; at = at->parent_)
            if (auto* found = at->getComponent<T>())
                return found;
        return nullptr;
    }
    template <class T> void getComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& component : components_)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                out.push_back(typed);
        for (const auto& child : children_)
            child->getComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    WeakRef<Object> handle() const { return {const_cast<Object*>(this), life_}; }

    // Used by the engine for the roots it keeps (the scene root and the kept-objects root).
    void makeLiveRoot(Engine& engine);

private:
    friend class Engine;

    void attachComponent(std::unique_ptr<Component> component);
    Object& adopt(std::unique_ptr<Object> child);
    std::unique_ptr<Object> detach();
    void setEngine(Engine* engine);
    // Brings `activeInHierarchy_` of this subtree up to date and runs the lifecycle calls.
    void refreshActivity();
    void activateComponents();
    void deactivateComponents();
    void runDestroyCallbacks();
    Vec2 parentSize() const;
    Vec2 anchorReference() const;

    std::string name_;
    Object* parent_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rect_;
    LifeToken life_ = makeLifeToken();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool liveRoot_ = false;
    bool destroyPending_ = false;
};

// Shows or hides the object behind `object`; nothing when it is gone.
inline void show(const WeakRef<Object>& object, bool shown) {
    if (Object* target = object.get())
        target->setActive(shown);
}

inline WeakRef<Object> ref(Object* object) {
    return object ? object->handle() : WeakRef<Object>();
}

} // namespace engine

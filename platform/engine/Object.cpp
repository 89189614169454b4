/*
 * Keeps the scene tree consistent while objects are created, moved, switched and destroyed, and
 * works out where their rectangles lie on the canvas. Adoption, reparenting, switching and
 * destruction lead to refreshActivity, which compares the new state with the stored one and runs
 * the components' lifecycle calls before going down to the children. Those calls may change the
 * tree themselves, so they run inside an engine cascade and the loops recheck state as they go.
 * Sizes and positions are not cached but derived from the parent chain on request, so they follow
 * a changed ancestor at once.
 */
#include "platform/engine/Object.h"

#include "platform/engine/Engine.h"

#include <algorithm>

namespace engine {

namespace {

// Interpolates with a separate weight for each axis, because a pivot may differ in x and y.
Vec2 lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// Marks a run of lifecycle calls, so that objects destroyed by them go once it has ended.
class CascadeGuard {
public:
    // A null engine is accepted, since a tree that is not attached to an engine has no cascade to
    // count.
    explicit CascadeGuard(Engine* engine) : engine_(engine) {
        if (engine_)
            engine_->beginLifecycleCascade();
    }
    ~CascadeGuard() {
        if (engine_)
            engine_->endLifecycleCascade();
    }
    CascadeGuard(const CascadeGuard&) = delete;
    CascadeGuard& operator=(const CascadeGuard&) = delete;

private:
    Engine* engine_;
};

} // namespace

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
    *life_ = false;
    // Children first, then this object's components, so a component's destructor may still
    // look at its own object.
    children_.clear();
    components_.clear();
}

std::string Object::path() const {
    // The root yields an empty path, so its own name is left out: a Button in a Panel under the
    // root gives "Panel/Button".
    if (!parent_)
        return {};
    std::string above = parent_->path();
    return above.empty() ? name_ : above + "/" + name_;
}

Object& Object::createChild(std::string name) {
    return adopt(std::make_unique<Object>(std::move(name)));
}

Object& Object::instantiate(const Prefab& prefab) {
    // Built detached, so that awake and onEnable run once the whole copy exists.
    auto copy = std::make_unique<Object>(prefab.name);
    // The copy is still inactive here, having neither a parent nor live-root status, so components
    // added by the builder wait for adopt to wake them.
    copy->setEngine(engine_);
    if (prefab.build)
        prefab.build(*copy);
    return adopt(std::move(copy));
}

Object& Object::adopt(std::unique_ptr<Object> child) {
    Object& result = *child;
    child->parent_ = this;
    // The engine must be set before refreshActivity, which opens its cascade on it and reports
    // enabled components to it.
    child->setEngine(engine_);
    children_.push_back(std::move(child));
    result.refreshActivity();
    return result;
}

// Takes ownership out of the parent's list and returns null for a root. Activity and engine stay
// as they were, so the caller has to bring them up to date or destroy the object.
std::unique_ptr<Object> Object::detach() {
    if (!parent_)
        return nullptr;
    auto& siblings = parent_->children_;
    auto found =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<Object> self = std::move(*found);
    siblings.erase(found);
    parent_ = nullptr;
    return self;
}

void Object::setParent(Object& newParent, bool keepWorldPosition) {
    if (&newParent == parent_ || &newParent == this)
        return;
    for (const Object* at = &newParent; at; at = at->parent_)
        if (at == this)
            return; // would make a cycle
    // World placement has to be read before detaching, because it depends on the old parent chain.
    Vec3 world = worldPosition();
    Vec3 worldScale = lossyScale();
    auto self = detach();
    if (!self)
        return;
    self->parent_ = &newParent;
    newParent.children_.push_back(std::move(self));
    setEngine(newParent.engine_);
    if (keepWorldPosition) {
        Vec3 parentScale = newParent.lossyScale();
        // A zero parent scale cannot be divided out, so the world scale is then taken as the local
        // one. Otherwise a world scale of 2 under a parent scale of 4 becomes 0.5.
        auto safeDivide = [](float a, float b) { return b == 0 ? a : a / b; };
        rect_.scale = {safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                       safeDivide(worldScale.z, parentScale.z)};
        setWorldPosition(world);
    }
    if (engine_)
        engine_->treeOrderChanged();
    refreshActivity();
}

Object* Object::findChild(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

// An empty path returns this object itself, and a trailing slash is ignored: "Row/" leaves nothing
// to look up after Row.
Object* Object::find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        at = at->findChild(step);
        if (!at)
            return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

Object* Object::findDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name)
            return child.get();
        if (auto* found = child->findDescendant(name))
            return found;
    }
    return nullptr;
}

int Object::siblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void Object::setSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    int current = siblingIndex();
    // The target is the final position, after removal. Moving A to 2 in A, B, C, D leaves B, C, D
    // and then gives B, C, A, D. Clamping lets setAsLastSibling pass the child count.
    int target = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (current == target)
        return;
    auto self = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(self));
    if (engine_)
        engine_->treeOrderChanged();
}

void Object::setAsLastSibling() {
    setSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0));
}

void Object::destroy() {
    if (destroyPending_)
        return;
    if (engine_ && engine_->defersDestruction()) {
        // The flag keeps a repeated destroy from queueing the object twice.
        destroyPending_ = true;
        engine_->queueDestroy(*this);
        return;
    }
    destroyImmediate();
}

void Object::destroyImmediate() {
    CascadeGuard guard(engine_);
    if (activeInHierarchy_) {
        // Switching off first gives the subtree its onDisable calls before any onDestroy.
        activeSelf_ = false;
        refreshActivity();
    }
    runDestroyCallbacks();
    *life_ = false;
    if (parent_) {
        auto self = detach();
        // This deletes the object itself, so no member may be touched afterwards. The guard still
        // works because it holds its own copy of the engine pointer.
        self.reset();
    }
}

void Object::runDestroyCallbacks() {
    for (auto& child : children_)
        child->runDestroyCallbacks();
    for (auto& component : components_) {
        component->stopAllTasks();
        // A component that was never awake gets no onDestroy, which keeps the two calls paired.
        if (component->awoken_)
            component->onDestroy();
        *component->life_ = false;
    }
    *life_ = false;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    refreshActivity();
}

void Object::makeLiveRoot(Engine& engine) {
    liveRoot_ = true;
    setEngine(&engine);
    refreshActivity();
}

void Object::setEngine(Engine* engine) {
    // Stopping here relies on a subtree sharing one engine pointer, which adopt and setParent
    // maintain.
    if (engine_ == engine)
        return;
    engine_ = engine;
    for (auto& child : children_)
        child->setEngine(engine);
}

void Object::refreshActivity() {
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : liveRoot_;
    bool now = activeSelf_ && parentActive && *life_;
    // With no change here the children already match, so the subtree is not visited. Switching an
    // object under an inactive parent therefore only records activeSelf_.
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    // This copy of the life token can still be read if a callback destroys the object.
    auto token = life_;
    CascadeGuard guard(engine_);
    if (now) {
        activateComponents();
    } else {
        deactivateComponents();
    }
    // Children by handle: a lifecycle call above may have changed the tree.
    std::vector<WeakRef<Object>> children;
    children.reserve(children_.size());
    for (auto& child : children_)
        children.push_back(child->handle());
    for (auto& child : children) {
        if (!*token || activeInHierarchy_ != now)
            return; // a callback flipped this object again; that call brought the subtree up to date
        if (Object* alive = child.get(); alive && alive->parent_ == this)
            alive->refreshActivity();
    }
}

void Object::activateComponents() {
    // By index: awake or onEnable may add components to this object.
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component& component = *components_[i];
        if (!component.enabled_)
            continue;
        // awake runs once in a component's life, while onEnable runs again on later activations.
        if (!component.awoken_) {
            component.awoken_ = true;
            component.awake();
        }
        // awake may have disabled the component or hidden the object, so both are checked again
        // before onEnable.
        if (!activeInHierarchy_ || !component.enabled_)
            continue;
        component.onEnable();
        if (engine_)
            engine_->componentEnabled(component);
    }
}

void Object::deactivateComponents() {
    for (std::size_t i = 0; i < components_.size() && !activeInHierarchy_; ++i) {
        Component& component = *components_[i];
        // Tasks stop even on disabled components, and before onDisable runs.
        component.stopAllTasks();
        if (component.enabled_ && component.awoken_)
            component.onDisable();
    }
    if (engine_)
        engine_->componentDisabled();
}

void Object::attachComponent(std::unique_ptr<Component> component) {
    component->object_ = this;
    // The reference stays valid if awake adds more components, since the list may move its
    // pointers but not the components they own.
    Component& added = *component;
    components_.push_back(std::move(component));
    CascadeGuard guard(engine_);
    // On an inactive object nothing runs yet; activateComponents makes these calls later.
    if (activeInHierarchy_ && added.enabled_) {
        added.awoken_ = true;
        added.awake();
        if (activeInHierarchy_ && added.enabled_) {
            added.onEnable();
            if (engine_)
                engine_->componentEnabled(added);
        }
    }
}

// --- rectangle ---

Vec2 Object::parentSize() const {
    return parent_ ? parent_->size() : Vec2{0, 0};
}

Vec2 Object::size() const {
    // With anchors 0 and 1 in a parent 1080 wide, a sizeDelta of -40 gives 1040. Equal anchors
    // make the span zero, so sizeDelta is the size.
    Vec2 span = parentSize() * (rect_.anchorMax - rect_.anchorMin);
    return span + rect_.sizeDelta;
}

// Leaves the anchors alone, so a stretched object still changes size when its parent does later.
void Object::setSize(Vec2 size) {
    Vec2 span = parentSize() * (rect_.anchorMax - rect_.anchorMin);
    rect_.sizeDelta = size - span;
}

// The point anchoredPosition is measured from, relative to the parent's pivot. In a 1080 by 1920
// parent with a centred pivot, the lower-left corner is (-540, -960), and anchors both at (1, 1)
// give (540, 960).
Vec2 Object::anchorReference() const {
    if (!parent_)
        return {0, 0};
    Vec2 parentSizeValue = parent_->size();
    Vec2 parentMin = Vec2{0, 0} - parent_->rect_.pivot * parentSizeValue;
    return parentMin + lerp(rect_.anchorMin, rect_.anchorMax, rect_.pivot) * parentSizeValue;
}

Vec3 Object::localPosition() const {
    Vec2 position = anchorReference() + rect_.anchoredPosition;
    return {position.x, position.y, 0};
}

void Object::setLocalPosition(Vec3 position) {
    rect_.anchoredPosition = position.xy() - anchorReference();
}

Vec3 Object::lossyScale() const {
    Vec3 scale = rect_.scale;
    for (const Object* at = parent_; at; at = at->parent_)
        scale = {scale.x * at->rect_.scale.x, scale.y * at->rect_.scale.y, scale.z * at->rect_.scale.z};
    return scale;
}

Vec3 Object::worldPosition() const {
    if (!parent_)
        return localPosition();
    Vec3 parentWorld = parent_->worldPosition();
    Vec3 parentScale = parent_->lossyScale();
    Vec3 local = localPosition();
    // The object's own scale plays no part: a parent at x 100 with scale 2 puts a local x of 30 at
    // 160.
    return {parentWorld.x + local.x * parentScale.x, parentWorld.y + local.y * parentScale.y,
            parentWorld.z + local.z * parentScale.z};
}

void Object::setWorldPosition(Vec3 position) {
    if (!parent_) {
        setLocalPosition(position);
        return;
    }
    Vec3 parentWorld = parent_->worldPosition();
    Vec3 parentScale = parent_->lossyScale();
    // Under a zero parent scale the offset becomes 0, placing the object on its parent's pivot,
    // where it would appear anyway.
    auto safeDivide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    setLocalPosition({safeDivide(position.x - parentWorld.x, parentScale.x),
                      safeDivide(position.y - parentWorld.y, parentScale.y),
                      safeDivide(position.z - parentWorld.z, parentScale.z)});
}

Rect Object::worldRect() const {
    Vec3 scale = lossyScale();
    Vec2 scaledSize = size() * Vec2{scale.x, scale.y};
    Vec3 pivotWorld = worldPosition();
    Vec2 corner = pivotWorld.xy() - rect_.pivot * scaledSize;
    // A negative scale mirrors; the rectangle still spans from its lower-left corner.
    Rect result{corner.x, corner.y, scaledSize.x, scaledSize.y};
    // For example, width 100 at scale -1 with a centred pivot at 0 starts as x 50 and width -100,
    // and becomes x -50 and width 100. Rect::contains needs sizes that are not negative.
    if (result.width < 0) {
        result.x += result.width;
        result.width = -result.width;
    }
    if (result.height < 0) {
        result.y += result.height;
        result.height = -result.height;
    }
    return result;
}

} // namespace engine

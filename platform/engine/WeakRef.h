#pragma once

#include <memory>

namespace engine {

// The token an object or component shares with every weak handle to it; the owner clears it
// when it is destroyed, so that handles read as none from then on.
using LifeToken = std::shared_ptr<bool>;

inline LifeToken makeLifeToken() {
    return std::make_shared<bool>(true);
}

// A non-owning handle that reads as none once its target is destroyed. Single-instance
// references (`inst`, `instance`) and anything that may outlive its target hold one of these.
template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target, LifeToken token) : target_(target), token_(std::move(token)) {
        if (!target_)
            token_.reset();
    }
    // Any object or component can be turned into a handle with `ref(x)` (see Object.h, Component.h).
    template <class U>
    WeakRef(const WeakRef<U>& other) : target_(other.getUnchecked()), token_(other.token()) {}

    T* get() const { return token_ && *token_ ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const WeakRef& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    void reset() {
        target_ = nullptr;
        token_.reset();
    }

    T* getUnchecked() const { return target_; }
    const LifeToken& token() const { return token_; }

private:
    T* target_ = nullptr;
    LifeToken token_;
};

} // namespace engine

#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

#include <functional>
#include <vector>

namespace engine {

class Graphic;

// Takes the taps that hit its object or a descendant (whichever blocks taps there). A click is a
// press and a release over the same button without a drag in between. While pressed, its target
// graphic (the object's first graphic) is tinted with `pressedTint` for feedback.
class Button : public Component {
public:
    bool interactable = true;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};

    void setInteractable(bool value);
    void addClickHandler(std::function<void()> handler) { clickHandlers_.push_back(std::move(handler)); }
    void addPointerDownHandler(std::function<void()> handler) { downHandlers_.push_back(std::move(handler)); }
    void removeAllClickHandlers() { clickHandlers_.clear(); }

    // Interactable and under no group that turns interaction off.
    bool acceptsInput() const;
    bool pressed() const { return pressed_; }

    // Called by the engine's input phase.
    void pointerDown();
    void pointerUp(bool clicked);
    void click();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void applyTint();
    Graphic* targetGraphic() const;

    std::vector<std::function<void()>> clickHandlers_;
    std::vector<std::function<void()>> downHandlers_;
    bool pressed_ = false;
    Color baseColor_ = Color::white();
    bool tinted_ = false;
};

} // namespace engine

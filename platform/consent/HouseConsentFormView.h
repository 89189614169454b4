#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <functional>

namespace engine {

// The house consent form on screen, over everything under the engine's kept root: a dimmed
// backdrop that takes every tap, and a panel that says what adverts do with the player's data,
// with a "Consent" and a "Do not consent" button. Either button reports the choice once and takes
// the form off the screen.
class HouseConsentFormView : public Component {
public:
    static HouseConsentFormView& build(Object& parent, std::function<void(bool consented)> chosen);

    void choose(bool consented);

    nlohmann::json inspect() const override;

private:
    std::function<void(bool)> chosen_;
    bool answered_ = false;
};

} // namespace engine

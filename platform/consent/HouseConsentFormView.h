#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"

#include <functional>

namespace engine {

// The house consent form on screen, over everything under the engine's kept root: a dimmed
// backdrop that takes every tap, and a panel that says what adverts do with the player's data,
// with a "Consent" and a "Do not consent" button. Either button reports the choice once and takes
// the form off the screen. While it is shown it covers the app (an engine overlay): game time
// stands still under it, and it takes the back key without closing, since the player has to
// choose. Its panel pops in on real time, as the covered game time does not run.
class HouseConsentFormView : public Component {
public:
    static HouseConsentFormView& build(Object& parent, std::function<void(bool consented)> chosen);

    void choose(bool consented);

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    std::function<void(bool)> chosen_;
    bool answered_ = false;
    WeakRef<Object> panel_;
    double shown_ = 0;
};

} // namespace engine

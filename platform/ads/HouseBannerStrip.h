#pragma once

#include "platform/ads/AdTypes.h"
#include "platform/ads/HouseCreative.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>

namespace engine {

// The house banner on screen: a strip across the whole canvas width, `height` canvas units high,
// at the bottom (or the top) of every scene, with the creative's picture, its one line and a
// "House ad" label. It takes the taps that land on it.
class HouseBannerStrip : public Component {
public:
    static constexpr float height = 160;

    // Builds the strip, hidden, as a child of `parent` (the house provider's overlay).
    static HouseBannerStrip& build(Object& parent, AdPosition position, std::function<void()> clicked);

    void showCreative(const HouseCreative& creative);
    const std::string& creativeId() const { return creativeId_; }

    nlohmann::json inspect() const override;

private:
    std::function<void()> clicked_;
    std::string creativeId_;
    WeakRef<Image> art_;
    WeakRef<Text> line_;
    WeakRef<Text> callToAction_;
};

} // namespace engine

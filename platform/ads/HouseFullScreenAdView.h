#pragma once

#include "platform/ads/HouseAdUnitSettings.h"
#include "platform/ads/HouseCreative.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>

namespace engine {

enum class HouseFullScreenFormat { Interstitial, Rewarded, AppOpen };

// A full-screen house advert on screen. Its backdrop covers the canvas and takes every tap.
// Interstitial and app-open adverts show their close button after `closeDelaySeconds`, with the
// seconds left counting down in its place until then; a rewarded advert can be closed at once,
// but only one watched for `rewardSeconds` (its ring and seconds count down) earns the reward.
// Its clocks run on real time, so it counts down while the game's time is stopped. While it is
// shown it covers the app (an engine overlay): game time stands still under it, and the back key
// closes it once its close button shows, and does nothing before that.
class HouseFullScreenAdView : public Component {
public:
    struct Callbacks {
        std::function<void()> clicked;
        // The player closed the advert; `rewardEarned` tells whether it was watched to the end.
        std::function<void(bool rewardEarned)> closed;
    };

    // Builds the advert as the last child of `parent` (the house provider's overlay).
    static HouseFullScreenAdView& build(Object& parent, HouseFullScreenFormat format,
                                        const HouseCreative& creative, const HouseAdUnitSettings& settings,
                                        Callbacks callbacks);

    HouseFullScreenFormat format() const { return format_; }
    bool closeAvailable() const;
    bool rewardEarned() const { return rewardEarned_; }
    double secondsShown() const { return shown_; }
    // The close button: reports the close and takes the advert off the screen.
    void close();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
    // Only while a countdown runs (the close delay, a rewarded advert's watch): an advert whose
    // close button shows stands still.
    bool needsFrames() const override {
        return !closed_ &&
               (!closeAvailable() || (format_ == HouseFullScreenFormat::Rewarded && !rewardEarned_));
    }

private:
    void refresh();

    HouseFullScreenFormat format_ = HouseFullScreenFormat::Interstitial;
    HouseAdUnitSettings settings_;
    Callbacks callbacks_;
    double shown_ = 0;
    bool rewardEarned_ = false;
    bool closed_ = false;

    WeakRef<Object> closeButton_;
    WeakRef<Object> closeTimer_;
    WeakRef<Text> closeTimerText_;
    WeakRef<Image> rewardRing_;
    WeakRef<Text> rewardSecondsText_;
    WeakRef<Text> rewardHint_;
};

} // namespace engine

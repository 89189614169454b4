/*
 * Serves adverts by stepping through the house creatives: after a delay set per ad unit, a request
 * either fails or gets the next creative, which becomes a full-screen advert or fills a banner.
 * Delays run on a runner component attached to the overlay object, which is made on first use;
 * events are queued through Advertising::deliver, so handlers run after the call that caused them.
 * Initialisation has to finish before loads are served. Adverts and banners hold the provider
 * weakly and lock it at each use, so they can outlive it.
 */
#include "platform/ads/HouseAdProvider.h"

#include "platform/ads/Advertising.h"
#include "platform/ads/HouseAdRunner.h"
#include "platform/ads/HouseBannerStrip.h"
#include "platform/ads/HouseCreative.h"
#include "platform/ads/HouseFullScreenAdView.h"
#include "platform/engine/Engine.h"
#include "platform/system/Random.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Delivers one event of `owner` on the main thread, unless the owner is destroyed by then. The
// handler is copied before it runs, since it may replace itself or let go of the owner.
template <class Owner, class Event, class... Values>
void fire(std::shared_ptr<Owner> owner, Event event, Values... values) {
    // The closure shares ownership, so a queued event still arrives after the caller has dropped
    // its last pointer. The event is a member pointer read at delivery, so a handler set after
    // queueing is the one that runs.
    Advertising::deliver([owner = std::move(owner), event, values...] {
        if (owner->destroyed())
            return;
        auto handler = (*owner).*event;
        if (handler)
            handler(values...);
    });
}

// What the three full-screen formats share: the served advert and whether it was shown or destroyed.
template <class Interface>
class HouseFullScreenAd : public Interface,
                          public std::enable_shared_from_this<HouseFullScreenAd<Interface>> {
public:
    // Settings and response are copied in when the load completes, so a later setUnitSettings call
    // does not change an advert already loaded.
    HouseFullScreenAd(std::weak_ptr<HouseAdProvider> provider, HouseFullScreenFormat format,
                      HouseAdUnitSettings settings, HouseAdProvider::Outcome served)
        : provider_(std::move(provider)), format_(format), settings_(std::move(settings)),
          creative_(served.creative), response_(std::move(served.response)) {}

    bool canShowAd() const override { return !shown_ && !destroyed_; }
    void destroy() override { destroyed_ = true; }
    ResponseInfo getResponseInfo() const override { return response_; }
    bool destroyed() const { return destroyed_; }

protected:
    // Puts the advert on screen, or reports why it cannot open. A reward is delivered when the
    // player closes an advert watched to the end, just before the closed event: the game takes it
    // up when it is back on screen, as on a phone, where the game is paused under the advert.
    void present(RewardedAd::RewardCallback onReward) {
        // The view callbacks below hold this pointer, which keeps the advert alive while it is on
        // screen even if its owner lets go of it.
        auto self = this->shared_from_this();
        // No failure is reported here: fire would drop any event of a destroyed advert.
        if (destroyed_)
            return;
        if (shown_) {
            fire(self, &FullScreenAd::onAdFullScreenContentFailed,
                 AdError{AdErrorCode::AlreadyShown, "The advert has already been shown."});
            return;
        }
        // Set before the provider check, so a failed opening uses the advert up as well: the first
        // show reports Internal, a second one AlreadyShown.
        shown_ = true;
        auto provider = provider_.lock();
        if (!provider || settings_.forceShowFailure) {
            fire(self, &FullScreenAd::onAdFullScreenContentFailed,
                 AdError{AdErrorCode::Internal, provider
                                                    ? "The advert could not open: the ad unit is set to fail."
                                                    : "The advert could not open: its provider is gone."});
            return;
        }
        Object& overlay = provider->overlay();
        // Siblings may have been added since the overlay was made, so it is moved to the end again
        // each time an advert opens.
        overlay.setAsLastSibling();
        HouseFullScreenAdView::Callbacks callbacks;
        callbacks.clicked = [self] { fire(self, &FullScreenAd::onAdClicked); };
        callbacks.closed = [self, onReward = std::move(onReward)](bool rewardEarned) {
            // The reward is queued ahead of the closed event to keep the order promised above. It
            // does not go through fire, so it repeats the destroyed check itself.
            if (rewardEarned && onReward) {
                AdReward reward{self->settings_.rewardType, self->settings_.rewardAmount};
                Advertising::deliver([self, onReward, reward] {
                    if (!self->destroyed())
                        onReward(reward);
                });
            }
            fire(self, &FullScreenAd::onAdFullScreenContentClosed);
        };
        HouseFullScreenAdView::build(overlay, format_, HouseCreative::at(creative_), settings_,
                                     std::move(callbacks));
        fire(self, &FullScreenAd::onAdFullScreenContentOpened);
        fire(self, &FullScreenAd::onAdImpressionRecorded);
        fire(self, &FullScreenAd::onAdPaid, AdValue{settings_.paidValue, settings_.currencyCode});
    }

private:
    // Weak, so an advert the game still holds does not keep a replaced provider alive.
    std::weak_ptr<HouseAdProvider> provider_;
    HouseFullScreenFormat format_;
    HouseAdUnitSettings settings_;
    std::size_t creative_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class HouseInterstitialAd final : public HouseFullScreenAd<InterstitialAd> {
public:
    using HouseFullScreenAd::HouseFullScreenAd;
    // With an empty callback the closed handler skips the reward step, whatever the view reports.
    void show() override { present({}); }
};

class HouseRewardedAd final : public HouseFullScreenAd<RewardedAd> {
public:
    using HouseFullScreenAd::HouseFullScreenAd;
    void show(RewardCallback onUserEarnedReward) override { present(std::move(onUserEarnedReward)); }
};

class HouseAppOpenAd final : public HouseFullScreenAd<AppOpenAd> {
public:
    using HouseFullScreenAd::HouseFullScreenAd;
    void show() override { present({}); }
};

// The banner: its strip shows while the banner is shown and holds an advert. Each advert loaded
// into it records one impression when it first appears.
class HouseBanner final : public BannerView, public std::enable_shared_from_this<HouseBanner> {
public:
    HouseBanner(std::weak_ptr<HouseAdProvider> provider, std::string adUnitId, AdPosition position)
        : provider_(std::move(provider)), adUnitId_(std::move(adUnitId)), position_(position) {}

    void loadAd(const AdRequest& /*request*/) override {
        auto provider = provider_.lock();
        if (destroyed_ || !provider)
            return;
        // A waiting load does not keep the banner alive: if the owner drops the banner during the
        // delay, the outcome is ignored.
        std::weak_ptr<HouseBanner> weak = shared_from_this();
        provider->serveAfterLoadDelay(adUnitId_, [weak](const HouseAdProvider::Outcome& outcome) {
            if (auto self = weak.lock(); self && !self->destroyed_)
                self->loaded(outcome);
        });
    }
    // Before an advert has arrived this only records the wish; loaded calls refresh, which then
    // brings the strip up.
    void show() override {
        shown_ = true;
        refresh();
    }
    void hide() override {
        shown_ = false;
        refresh();
    }
    // The strip goes at once, and since refresh and loadAd both check the flag, a later show
    // cannot bring it back.
    void destroy() override {
        destroyed_ = true;
        if (HouseBannerStrip* strip = strip_.get())
            strip->object().destroy();
    }
    ResponseInfo getResponseInfo() const override { return response_; }
    bool destroyed() const { return destroyed_; }

private:
    void loaded(const HouseAdProvider::Outcome& outcome) {
        auto self = shared_from_this();
        // A failed load leaves the previous advert, its response and its visibility as they were.
        if (outcome.error) {
            fire(self, &BannerView::onBannerAdLoadFailed, *outcome.error);
            return;
        }
        response_ = outcome.response;
        creative_ = outcome.creative;
        hasAdvert_ = true;
        // Set again by each successful load. For example, load while hidden, then show, hide,
        // show: the impression is recorded at the first show only, until another advert loads.
        impressionPending_ = true;
        // The strip is made here even while the banner is hidden; refresh below then sets whether
        // it is active.
        if (HouseBannerStrip* strip = this->strip())
            strip->showCreative(HouseCreative::at(creative_));
        fire(self, &BannerView::onBannerAdLoaded);
        // Runs after the loaded event is queued, so an impression caused by this load is queued
        // behind it.
        refresh();
    }

    // The strip, made on the provider's overlay when missing (a new engine has a new overlay).
    HouseBannerStrip* strip() {
        if (HouseBannerStrip* existing = strip_.get())
            return existing;
        auto provider = provider_.lock();
        if (!provider)
            return nullptr;
        std::weak_ptr<HouseBanner> weak = shared_from_this();
        // The click callback holds the banner weakly, so the strip does not keep its banner alive.
        auto& made = HouseBannerStrip::build(provider->overlay(), position_, [weak] {
            if (auto self = weak.lock())
                fire(self, &BannerView::onAdClicked);
        });
        // A strip made again after its overlay was lost needs the current advert put back, since
        // no new load triggers that.
        if (hasAdvert_)
            made.showCreative(HouseCreative::at(creative_));
        strip_ = ref(&made);
        return &made;
    }

    void refresh() {
        if (destroyed_)
            return;
        const bool visible = shown_ && hasAdvert_;
        // Only a visible banner needs a strip made; hiding one that has no strip is already done.
        HouseBannerStrip* shownStrip = visible ? strip() : strip_.get();
        if (!shownStrip)
            return;
        shownStrip->object().setActive(visible);
        if (visible && impressionPending_) {
            impressionPending_ = false;
            auto self = shared_from_this();
            // Read when the impression happens, so a banner follows settings changed after its
            // load, unlike the full-screen adverts.
            const HouseAdUnitSettings settings = unitSettings();
            fire(self, &BannerView::onAdImpressionRecorded);
            fire(self, &BannerView::onAdPaid, AdValue{settings.paidValue, settings.currencyCode});
        }
    }

    // Once the provider is gone this gives default-constructed settings, not the defaults that
    // provider was built with.
    HouseAdUnitSettings unitSettings() const {
        auto provider = provider_.lock();
        return provider ? provider->unitSettings(adUnitId_) : HouseAdUnitSettings{};
    }

    std::weak_ptr<HouseAdProvider> provider_;
    std::string adUnitId_;
    AdPosition position_;
    WeakRef<HouseBannerStrip> strip_;
    ResponseInfo response_;
    std::size_t creative_ = 0;
    bool hasAdvert_ = false;
    bool shown_ = false;
    bool impressionPending_ = false;
    bool destroyed_ = false;
};

// Hands a served advert of `Ad` (or the error) to a load completion.
template <class Ad, class Completion>
void complete(const std::weak_ptr<HouseAdProvider>& provider, HouseFullScreenFormat format,
              const std::string& adUnitId, const Completion& done, const HouseAdProvider::Outcome& outcome) {
    if (!done)
        return;
    // On failure the completion gets a null advert and the error; on success an advert and no
    // error.
    if (outcome.error) {
        done(nullptr, outcome.error);
        return;
    }
    auto owner = provider.lock();
    const HouseAdUnitSettings settings = owner ? owner->unitSettings(adUnitId) : HouseAdUnitSettings{};
    // Shared ownership is required here: present calls shared_from_this on the advert.
    done(std::make_shared<Ad>(provider, format, settings, outcome), std::nullopt);
}

// Rates of 1 and above or 0 and below are decided without a draw, so they are certain. In between,
// a rate of 0.25 fills on a draw of 0.1 and not on 0.6.
bool fills(float fillRate) {
    if (fillRate >= 1)
        return true;
    if (fillRate <= 0)
        return false;
    return Random::range(0.0f, 1.0f) < fillRate;
}

} // namespace

HouseAdProvider::HouseAdProvider(HouseAdUnitSettings defaults) : defaults_(std::move(defaults)) {}

// The overlay hangs under the engine's kept root, not under the provider, so it has to be removed
// explicitly.
HouseAdProvider::~HouseAdProvider() {
    if (Object* shown = overlay_.get())
        shown->destroy();
}

void HouseAdProvider::setUnitSettings(const std::string& adUnitId, HouseAdUnitSettings settings) {
    units_[adUnitId] = std::move(settings);
}

// A unit's own settings replace the defaults as a whole; the two are not merged field by field.
// The reference points into the provider, so code that keeps the values copies them.
const HouseAdUnitSettings& HouseAdProvider::unitSettings(const std::string& adUnitId) const {
    auto found = units_.find(adUnitId);
    return found != units_.end() ? found->second : defaults_;
}

// The handle reads as null once the object is gone, for instance with its engine, and the next
// call then builds a new overlay with a new runner.
Object& HouseAdProvider::overlay() {
    if (Object* existing = overlay_.get())
        return *existing;
    Object& made = Engine::current().keptRoot().createChild("HouseAdverts");
    made.rect().anchorMin = {0, 0};
    made.rect().anchorMax = {1, 1};
    made.rect().sizeDelta = {0, 0};
    made.addComponent<HouseAdRunner>();
    overlay_ = made.handle();
    return made;
}

// Dereferenced without a check because overlay adds the runner whenever it makes the object.
HouseAdRunner& HouseAdProvider::runner() {
    return *overlay().getComponent<HouseAdRunner>();
}

void HouseAdProvider::initialize(std::function<void(const InitializationStatus&)> done) {
    // The provider has to be owned by a shared_ptr, otherwise shared_from_this throws. The weak
    // copy lets the provider go away during the delay, in which case the completion is not called.
    std::weak_ptr<HouseAdProvider> weak = shared_from_this();
    runner().after(initializeDelaySeconds, [weak, done = std::move(done)] {
        auto self = weak.lock();
        if (!self)
            return;
        // Set before the completion runs, so the completion can start loading adverts straight
        // away.
        self->initialized_ = true;
        if (done)
            done(InitializationStatus{"House adverts ready"});
    });
}

// The checks run from the most specific refusal to the chance one, and only a filled request
// advances the counter, so failures skip no creative.
HouseAdProvider::Outcome HouseAdProvider::serve(const std::string& adUnitId) {
    Outcome outcome;
    const HouseAdUnitSettings& settings = unitSettings(adUnitId);
    if (adUnitId.empty()) {
        outcome.error = AdError{AdErrorCode::InvalidRequest, "The ad unit id is empty."};
    } else if (settings.forceLoadFailure) {
        outcome.error = AdError{AdErrorCode::Internal, "The load failed: the ad unit is set to fail."};
    } else if (!fills(settings.fillRate)) {
        outcome.error = AdError{AdErrorCode::NoFill, "No fill."};
    } else {
        // The index is taken before the increment and the id after it: the first advert served has
        // creative 0 and id house-1, the second creative 1 and id house-2.
        outcome.creative = served_++;
        outcome.response = {fmt::format("house-{}", served_), std::string(adapterName), adUnitId};
    }
    return outcome;
}

void HouseAdProvider::serveAfterLoadDelay(const std::string& adUnitId,
                                          std::function<void(const Outcome&)> done) {
    if (!initialized_) {
        Outcome refused;
        refused.error = AdError{AdErrorCode::NotInitialized, "Adverts are not initialised yet."};
        // Even an immediate refusal is queued, so a completion does not run inside the load call.
        Advertising::deliver([done = std::move(done), refused] { done(refused); });
        return;
    }
    std::weak_ptr<HouseAdProvider> weak = shared_from_this();
    // The delay is read now, but the remaining settings are read by serve when it ends, so a
    // change made in between affects this request.
    runner().after(unitSettings(adUnitId).loadDelaySeconds, [weak, adUnitId, done = std::move(done)] {
        if (auto self = weak.lock())
            done(self->serve(adUnitId));
    });
}

std::shared_ptr<BannerView> HouseAdProvider::createBanner(const std::string& adUnitId, AdSize /*size*/,
                                                          AdPosition position) {
    // Whatever size is asked for, the house banner is a strip across the canvas.
    return std::make_shared<HouseBanner>(weak_from_this(), adUnitId, position);
}

void HouseAdProvider::loadInterstitial(const std::string& adUnitId, const AdRequest& /*request*/,
                                       InterstitialAd::LoadCompletion done) {
    std::weak_ptr<HouseAdProvider> weak = weak_from_this();
    // The unit id is copied into the closure because the caller's string may be gone when the
    // delay ends.
    serveAfterLoadDelay(adUnitId, [weak, adUnitId, done = std::move(done)](const Outcome& outcome) {
        complete<HouseInterstitialAd>(weak, HouseFullScreenFormat::Interstitial, adUnitId, done, outcome);
    });
}

void HouseAdProvider::loadRewarded(const std::string& adUnitId, const AdRequest& /*request*/,
                                   RewardedAd::LoadCompletion done) {
    std::weak_ptr<HouseAdProvider> weak = weak_from_this();
    serveAfterLoadDelay(adUnitId, [weak, adUnitId, done = std::move(done)](const Outcome& outcome) {
        // The class chosen here is the one whose show takes a reward callback; the serving path is
        // shared with the other formats.
        complete<HouseRewardedAd>(weak, HouseFullScreenFormat::Rewarded, adUnitId, done, outcome);
    });
}

void HouseAdProvider::loadAppOpen(const std::string& adUnitId, const AdRequest& /*request*/,
                                  AppOpenAd::LoadCompletion done) {
    std::weak_ptr<HouseAdProvider> weak = weak_from_this();
    serveAfterLoadDelay(adUnitId, [weak, adUnitId, done = std::move(done)](const Outcome& outcome) {
        // App-open adverts differ from interstitials only in class and in the format handed to the
        // view.
        complete<HouseAppOpenAd>(weak, HouseFullScreenFormat::AppOpen, adUnitId, done, outcome);
    });
}

} // namespace engine

#pragma once

#include "platform/ads/AdProvider.h"
#include "platform/ads/HouseAdUnitSettings.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class HouseAdRunner;

// Our own advertising provider: adverts that promote the game's own modes and backgrounds, drawn
// in the game on an overlay under the engine's kept root ("HouseAdverts"), so that they lie over
// every scene and outlive scene loads. Every advert carries a "House ad" label.
//
// Loads complete after their unit's load delay (real seconds), with an advert when the unit's fill
// rate allows and no failure is forced; loads asked for before initialisation fail. Completions
// run on the main thread in a later frame, from the overlay's clock; events reach the main thread
// at the end of the frame through `Advertising::deliver`; neither runs inside the call that
// caused it.
//
// Full-screen adverts stack in the order shown; the latest lies on top and takes the taps.
class HouseAdProvider : public AdProvider, public std::enable_shared_from_this<HouseAdProvider> {
public:
    // The name that response information gives as the adapter.
    static constexpr std::string_view adapterName = "HouseAdProvider";

    explicit HouseAdProvider(HouseAdUnitSettings defaults = {});

    // Settings for one ad unit; units without their own use the defaults.
    void setUnitSettings(const std::string& adUnitId, HouseAdUnitSettings settings);
    const HouseAdUnitSettings& unitSettings(const std::string& adUnitId) const;

    // Real seconds from `initialize` to its completion.
    double initializeDelaySeconds = 0.1;
    bool initialized() const { return initialized_; }

    void initialize(std::function<void(const InitializationStatus&)> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          InterstitialAd::LoadCompletion done) override;
    void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                      RewardedAd::LoadCompletion done) override;
    void loadAppOpen(const std::string& adUnitId, const AdRequest& request,
                     AppOpenAd::LoadCompletion done) override;

    // The overlay the adverts are drawn on, made on the running engine's kept root when missing.
    Object& overlay();
    HouseAdRunner& runner();

    // What a load of `adUnitId` gets right now: a response for the next creative, or the error.
    // Draws from the engine's generator only when the fill rate lies strictly between 0 and 1.
    struct Outcome {
        std::optional<AdError> error;
        ResponseInfo response;
        std::size_t creative = 0;
    };
    Outcome serve(const std::string& adUnitId);
    // Runs `serve` after the unit's load delay and hands the outcome to `done`; before
    // initialisation the outcome is an error, delivered at the end of the frame.
    void serveAfterLoadDelay(const std::string& adUnitId, std::function<void(const Outcome&)> done);

    ~HouseAdProvider() override;
    HouseAdProvider(const HouseAdProvider&) = delete;
    HouseAdProvider& operator=(const HouseAdProvider&) = delete;

private:
    HouseAdUnitSettings defaults_;
    std::map<std::string, HouseAdUnitSettings, std::less<>> units_;
    bool initialized_ = false;
    std::size_t served_ = 0;
    WeakRef<Object> overlay_;
};

} // namespace engine

/*
 * Decides from region and stored answer whether consent is needed, and runs the form that asks for
 * it. An update works out the region and sets the flags when its result is delivered; loading
 * checks those flags and makes a form; showing it builds the view, whose buttons lead back to
 * recordChoice(). Completions are posted to the engine's main thread instead of being called
 * directly, so callers must wait for one step's completion before relying on its result. The
 * answer lives in the settings store, while the flags start afresh with each provider.
 */
#include "platform/consent/HouseConsentProvider.h"

#include "platform/consent/ConsentForm.h"
#include "platform/consent/ConsentRegion.h"
#include "platform/consent/HouseConsentFormView.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

#include <algorithm>
#include <fmt/format.h>
#include <random>

namespace engine {

namespace {

// The codes of the house provider's errors.
enum ErrorCode { UpdateFailed = 1, FormUnavailable = 2, FormLoadFailed = 3, FormShowFailed = 4 };

constexpr std::string_view obtained = "obtained";

// Without an engine there is no queue to post to, so the action is dropped and the caller's
// completion does not run.
void deliver(std::function<void()> action) {
    if (!Engine::exists()) {
        Log::warning("A consent completion was dropped: no engine is running");
        return;
    }
    Engine::current().postToMainThread(std::move(action));
}

void deliverDismissal(ConsentFormDismissCompletion done, std::optional<ConsentError> error) {
    deliver([done = std::move(done), error = std::move(error)] {
        if (done)
            done(error);
    });
}

// The house form: shown once, over everything on the kept root.
class HouseConsentForm final : public ConsentForm {
public:
    HouseConsentForm(std::weak_ptr<HouseConsentProvider> provider, bool failShow)
        : provider_(std::move(provider)), failShow_(failShow) {}

    // A form object is good for one call. shown_ is set before the checks below, so a failed
    // attempt uses the form up as well, and another try needs a newly loaded form.
    void show(ConsentFormDismissCompletion onDismissed) override {
        if (shown_) {
            deliverDismissal(std::move(onDismissed),
                             ConsentError{FormShowFailed, "The consent form has already been shown."});
            return;
        }
        shown_ = true;
        if (failShow_ || provider_.expired() || !Engine::exists()) {
            deliverDismissal(std::move(onDismissed),
                             ConsentError{FormShowFailed, "The consent form could not be shown."});
            return;
        }
        // The callback captures copies and not this form, so the caller may release the form while
        // its view is still on screen.
        auto& view = HouseConsentFormView::build(Engine::current().keptRoot(),
                                                 [provider = provider_, onDismissed](bool consented) {
                                                     // The choice is stored before the dismissal is
                                                     // posted, so the completion already sees the new
                                                     // status. If the provider has gone, the dismissal is
                                                     // still reported but no choice is stored.
                                                     if (auto owner = provider.lock())
                                                         owner->recordChoice(consented);
                                                     deliverDismissal(onDismissed, std::nullopt);
                                                 });
        // Puts the view in front of whatever the kept root already holds.
        view.object().setAsLastSibling();
    }

private:
    std::weak_ptr<HouseConsentProvider> provider_;
    bool failShow_;
    bool shown_ = false;
};

} // namespace

HouseConsentProvider::HouseConsentProvider(HouseConsentSettings settings) : settings_(std::move(settings)) {}

std::string HouseConsentProvider::deviceId() const {
    auto& store = SettingsStore::instance();
    std::string id = store.getString(deviceIdKey);
    if (!id.empty())
        return id;
    std::random_device entropy;
    // Four 32-bit values of eight hex digits each make an id of 32 characters. The padding keeps
    // that length: 0x1A2B becomes "00001A2B".
    for (int part = 0; part < 4; ++part)
        id += fmt::format("{:08X}", entropy());
    store.setString(deviceIdKey, id);
    return id;
}

std::string HouseConsentProvider::country() const {
    return settings_.country.empty() ? ConsentRegion::systemCountry() : settings_.country;
}

std::string HouseConsentProvider::storedChoice() const {
    return SettingsStore::instance().getString(choiceKey);
}

bool HouseConsentProvider::regionRequiresConsent(const ConsentRequestParameters& parameters) const {
    const auto& debug = parameters.consentDebugSettings;
    if (debug && debug->debugGeography != DebugGeography::Disabled) {
        // The id is asked for inside this branch, so an update without a debug geography does not
        // create and store one.
        const std::string id = deviceId();
        const auto& listed = debug->testDeviceHashedIds;
        // A listed device gets the pretended region whatever its locale; an unlisted one falls
        // through to its real country after the warning.
        if (std::find(listed.begin(), listed.end(), id) != listed.end())
            return debug->debugGeography == DebugGeography::EEA;
        Log::warning(
            fmt::format("Consent debug geography ignored: this device's test id {} is not listed", id));
    }
    return ConsentRegion::requiresConsent(country());
}

void HouseConsentProvider::requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                                    ConsentUpdateCompletion done) {
    // Recorded before the failure check, so lastRequest() also shows a request that failed. A
    // failed update leaves the region flags of an earlier one as they were.
    lastRequest_ = parameters;
    if (settings_.failInformationUpdate) {
        deliver([done = std::move(done)] {
            if (done)
                done(ConsentError{UpdateFailed, "The consent information could not be updated."});
        });
        return;
    }
    const bool required = regionRequiresConsent(parameters);
    // weak_from_this() needs a provider owned by a shared_ptr; otherwise lock() finds nothing
    // below and the flags are not set.
    std::weak_ptr<HouseConsentProvider> weak = weak_from_this();
    // The flags change just before the completion runs, so it sees the new state. The form becomes
    // available by region alone, even with an answer stored, which lets a player be asked again
    // and change the choice. If the provider is gone by then, the completion still runs without an
    // error.
    deliver([weak, required, done = std::move(done)] {
        if (auto self = weak.lock()) {
            self->updated_ = true;
            self->inConsentRegion_ = required;
            self->formAvailable_ = required;
        }
        if (done)
            done(std::nullopt);
    });
}

// Before an update a stored answer already counts, so a returning player is Obtained at once.
// After an update the region comes first: outside it the status is NotRequired even with an answer
// stored.
ConsentStatus HouseConsentProvider::consentStatus() const {
    const bool answered = SettingsStore::instance().getString(statusKey) == obtained;
    if (!updated_)
        return answered ? ConsentStatus::Obtained : ConsentStatus::Unknown;
    if (!inConsentRegion_)
        return ConsentStatus::NotRequired;
    return answered ? ConsentStatus::Obtained : ConsentStatus::Required;
}

ConsentChoice HouseConsentProvider::consentChoice() const {
    const std::string choice = storedChoice();
    if (choice == "granted")
        return ConsentChoice::Granted;
    if (choice == "denied")
        return ConsentChoice::Denied;
    return ConsentChoice::None;
}

// The flags are read now, not at delivery. On a fresh provider, a load started right after
// requestConsentInfoUpdate(), before its completion, therefore fails with FormUnavailable.
void HouseConsentProvider::loadConsentForm(ConsentFormLoadCompletion done) {
    std::optional<ConsentError> error;
    if (settings_.failFormLoad)
        error = ConsentError{FormLoadFailed, "The consent form could not be loaded."};
    else if (!formAvailable_)
        error = ConsentError{FormUnavailable, "No consent form is available for this device."};
    std::shared_ptr<ConsentForm> form;
    if (!error)
        form = std::make_shared<HouseConsentForm>(weak_from_this(), settings_.failFormShow);
    deliver([done = std::move(done), form, error] {
        if (done)
            done(form, error);
    });
}

// Clearing the flags as well takes the status back to Unknown, and no form can be loaded until
// another update. The device id and the last request are kept.
void HouseConsentProvider::reset() {
    auto& store = SettingsStore::instance();
    store.deleteKey(statusKey);
    store.deleteKey(choiceKey);
    updated_ = false;
    inConsentRegion_ = false;
    formAvailable_ = false;
}

// Writes both keys together, since consentStatus() reads one and consentChoice() the other. A
// refusal is an answer too: it stores "obtained" with "denied".
void HouseConsentProvider::recordChoice(bool consented) {
    auto& store = SettingsStore::instance();
    store.setString(statusKey, obtained);
    store.setString(choiceKey, consented ? "granted" : "denied");
    store.flush();
}

} // namespace engine

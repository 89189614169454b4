/*
 * Checks how a country is derived from the locale, which countries require consent, and how the
 * house provider takes a user from update through loading and showing a form to a stored choice.
 * The fixture installs a provider behind the static consent calls and steps the engine by hand,
 * since completions arrive in a later frame and not inside the call. The order is install, update,
 * load, show; the status and the form's availability follow from the update. The provider slot,
 * the settings store and the log are shared by the whole process, so the fixture resets them
 * around each test.
 */
#include "platform/consent/ConsentForm.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/consent/ConsentRegion.h"
#include "platform/consent/HouseConsentProvider.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SdlBackend.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/support/Screenshots.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Length of one engine step in seconds; runFor() also counts time with it.
constexpr double frame = 1.0 / 60;

TEST(ConsentRegion, CountryOfLocaleNames) {
    // The country is the two letters after the underscore, in upper case, without the encoding
    // after "." or the modifier after "@". A name with no such pair gives an empty string: "en"
    // has no underscore and "xx_1" has no two letters.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"de_DE.UTF-8", "DE"},
        {"en_GB", "GB"},
        {"fr_FR@euro", "FR"},
        {"pt_br.utf8", "BR"},
        {"sr_RS@latin", "RS"},
        {"C", ""},
        {"POSIX", ""},
        {"en", ""},
        {"", ""},
        {"C.UTF-8", ""},
        {"en_US.ISO-8859-1", "US"},
        {"xx_1", ""},
    };
    for (const auto& [locale, country] : cases)
        EXPECT_EQ(ConsentRegion::countryOfLocale(locale), country) << locale;
}

TEST(ConsentRegion, TheEeaAndTheUkRequireConsent) {
    // GB is the ISO code, but UK is accepted too. Norway, Iceland and Liechtenstein are in the EEA
    // without being in the EU.
    for (const char* country : {"DE", "FR", "IE", "GB", "UK", "NO", "IS", "LI", "PL", "SE"})
        EXPECT_TRUE(ConsentRegion::requiresConsent(country)) << country;
    // Switzerland is in neither the EU nor the EEA. An empty country, which is what an unreadable
    // locale gives, does not require consent.
    for (const char* country : {"US", "CH", "BR", "JP", "TR", ""})
        EXPECT_FALSE(ConsentRegion::requiresConsent(country)) << country;
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleVariables {
public:
    // Values are copied into strings because the pointers from getenv() may not survive later
    // changes to the environment. Variables that were not set are not recorded.
    LocaleVariables() {
        for (const char* name : names)
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
    }
    ~LocaleVariables() {
        // Everything is unset first, so a variable that was absent at the start ends up absent
        // again and not left at a test's value.
        for (const char* name : names)
            unsetenv(name);
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    // A null pointer removes the variable, while "" sets it to an empty value; the test below
    // needs both states.
    void set(const char* allValue, const char* messages, const char* lang) {
        const char* values[] = {allValue, messages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
    }

private:
    // The order must match the values array in set(), which pairs the two by index. It is also the
    // POSIX order of precedence.
    static constexpr const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(ConsentRegion, SystemCountryFollowsTheFirstLocaleVariableSet) {
    LocaleVariables variables;
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* country;
    };
    // An empty variable counts as not set, so the third case falls through to LANG and gives IT.
    // "C" does count as set: it ends the search with no country, although LANG names one.
    const std::vector<Case> cases{
        {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", "DE"},
        {nullptr, "en_GB.UTF-8", "en_US.UTF-8", "GB"},
        {"", "", "it_IT.UTF-8", "IT"},
        {"C", nullptr, "de_DE.UTF-8", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        variables.set(c.all, c.messages, c.lang);
        // Null values are printed as "-" because streaming a null char pointer is undefined
        // behaviour.
        EXPECT_EQ(ConsentRegion::systemCountry(), c.country)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

// An engine, an empty settings store and the house consent provider in a given country.
class HouseConsent : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::instance().close();
        Log::clearRecent();
    }
    // Runs before the engine member is destroyed, so the provider is taken out of its static slot
    // while the engine still exists.
    void TearDown() override {
        ConsentInformation::useProvider(nullptr);
        SettingsStore::instance().close();
    }

    // The returned pointer lets a test reach what the static calls do not offer, such as
    // deviceId() and recordChoice().
    std::shared_ptr<HouseConsentProvider> install(HouseConsentSettings settings) {
        auto provider = std::make_shared<HouseConsentProvider>(std::move(settings));
        ConsentInformation::useProvider(provider);
        return provider;
    }
    void runFor(double seconds) {
        // The small tolerance absorbs rounding in the sum. For 0.1 seconds six frames are due; if
        // their sum came out just below 0.1, a seventh would run without it.
        for (double ran = 0; ran < seconds - 1e-9; ran += frame)
            engine.runFrame(frame);
    }
    // Updates and returns the error, if any; the completion must not come inside the call.
    std::optional<ConsentError> update(const ConsentRequestParameters& parameters = {}) {
        int completions = 0;
        std::optional<ConsentError> error;
        ConsentInformation::update(parameters, [&](std::optional<ConsentError> failed) {
            ++completions;
            error = failed;
        });
        // The completion is due in exactly one frame: none before it and one after it. It writes
        // to locals of this function, so it has to arrive before the return.
        EXPECT_EQ(completions, 0);
        engine.runFrame(frame);
        EXPECT_EQ(completions, 1);
        return error;
    }
    // Returns null if loading failed. When a pointer is passed in, the completion overwrites it
    // with the error, or empties it on success.
    std::shared_ptr<ConsentForm> loadForm(std::optional<ConsentError>* failed = nullptr) {
        std::shared_ptr<ConsentForm> form;
        ConsentForm::load([&](std::shared_ptr<ConsentForm> loaded, std::optional<ConsentError> error) {
            form = loaded;
            if (failed)
                *failed = error;
        });
        engine.runFrame(frame);
        return form;
    }
    Object* formObject() { return engine.findObject("HouseConsentForm"); }
    // Sends the press through the engine's input at the object's centre, so whatever lies on top
    // there receives it, not necessarily the named object. The ASSERT leaves this helper only; the
    // calling test carries on.
    void tap(std::string_view path) {
        Object* object = engine.findObject(path);
        ASSERT_NE(object, nullptr) << path;
        const Vec2 centre = object->worldRect().center();
        engine.pushInput({InputEvent::Kind::PointerDown, centre});
        engine.pushInput({InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
    }

    Engine engine;
};

} // namespace

TEST_F(HouseConsent, UpdateDecidesTheStatusFromTheRegionAndTheStoredChoice) {
    struct Case {
        const char* country;
        bool answeredBefore;
        ConsentStatus status;
        bool formAvailable;
    };
    const std::vector<Case> cases{
        {"DE", false, ConsentStatus::Required, true},
        {"GB", true, ConsentStatus::Obtained, true},
        {"US", false, ConsentStatus::NotRequired, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        // Drops the previous case's stored choice; otherwise the consent given for GB would still
        // count in the US case.
        SettingsStore::instance().close();
        auto provider = install({c.country});
        if (c.answeredBefore)
            provider->recordChoice(true);
        // A recorded choice shows at once, before any update. Without one the status is unknown
        // until the update decides.
        EXPECT_EQ(ConsentInformation::consentStatus(),
                  c.answeredBefore ? ConsentStatus::Obtained : ConsentStatus::Unknown);
        EXPECT_FALSE(update().has_value());
        EXPECT_EQ(ConsentInformation::consentStatus(), c.status);
        // The form stays available after an answer, as the GB case shows; it is missing where
        // consent is not required.
        EXPECT_EQ(ConsentInformation::isConsentFormAvailable(), c.formAvailable);
    }
}

TEST_F(HouseConsent, ADebugGeographyAppliesOnlyToAListedTestDevice) {
    struct Case {
        const char* name;
        const char* country;
        DebugGeography geography;
        bool listed;
        ConsentStatus status;
    };
    const std::vector<Case> cases{
        {"EEA forced outside it", "US", DebugGeography::EEA, true, ConsentStatus::Required},
        {"outside forced inside it", "DE", DebugGeography::NotEEA, true, ConsentStatus::NotRequired},
        {"another device", "US", DebugGeography::EEA, false, ConsentStatus::NotRequired},
    };
    // The store is not closed between these cases, so the check after the loop can compare a new
    // provider's id with the stored one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clearRecent();
        auto provider = install({c.country});
        ConsentRequestParameters request;
        request.consentDebugSettings =
            ConsentDebugSettings{c.geography, {c.listed ? provider->deviceId() : std::string("0123ABCD")}};
        EXPECT_FALSE(update(request).has_value());
        EXPECT_EQ(ConsentInformation::consentStatus(), c.status);
        // The warning must be there exactly when the device is not listed. Clearing the log at the
        // top of the loop keeps one case's warning out of the next.
        EXPECT_EQ(Log::contains(Log::Level::Warning, provider->deviceId()), !c.listed)
            << "an unlisted device says which id to list";
    }
    // The device keeps its id.
    EXPECT_EQ(install({"US"})->deviceId(),
              SettingsStore::instance().getString(HouseConsentProvider::deviceIdKey));
}

TEST_F(HouseConsent, TheFormTakesEveryTapAndStoresTheChoice) {
    Object& sceneButton = engine.sceneRoot().createChild("SceneButton");
    // Large enough to lie beneath the form, so a tap that got through would be counted.
    sceneButton.rect().sizeDelta = {1080, 1920};
    sceneButton.addComponent<Image>();
    int sceneClicks = 0;
    sceneButton.addComponent<Button>().addClickHandler([&] { ++sceneClicks; });

    struct Case {
        const char* button;
        const char* choice;
    };
    for (const Case c : {Case{"ConsentButton", "granted"}, Case{"DoNotConsentButton", "denied"}}) {
        SCOPED_TRACE(c.button);
        SettingsStore::instance().close();
        install({"FR"});
        update();
        auto form = loadForm();
        ASSERT_NE(form, nullptr);
        int dismissals = 0;
        std::optional<ConsentError> dismissError;
        form->show([&](std::optional<ConsentError> error) {
            ++dismissals;
            dismissError = error;
        });
        // Sixty frames go by and the form is still up: it does not dismiss itself.
        runFor(1);
        ASSERT_NE(formObject(), nullptr);
        // Neither the panel's text nor the scene behind may answer for the user, so both counters
        // stay at zero.
        tap("HouseConsentForm/Panel/Body");
        tap("SceneButton");
        EXPECT_EQ(sceneClicks, 0);
        EXPECT_EQ(dismissals, 0);

        tap(std::string("HouseConsentForm/Panel/") + c.button);
        runFor(0.1);
        EXPECT_EQ(dismissals, 1);
        EXPECT_FALSE(dismissError.has_value());
        EXPECT_EQ(formObject(), nullptr);
        EXPECT_EQ(SettingsStore::instance().getString(HouseConsentProvider::choiceKey), c.choice);
        EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Obtained);

        // A form shows once.
        form->show([&](std::optional<ConsentError> error) {
            ++dismissals;
            dismissError = error;
        });
        runFor(0.1);
        // The second show still calls back, taking the count from 1 to 2, but with an error and
        // without creating a form object.
        EXPECT_EQ(dismissals, 2);
        EXPECT_TRUE(dismissError.has_value());
        EXPECT_EQ(formObject(), nullptr);

        // A reset asks again.
        ConsentInformation::reset();
        // Had the reset kept the stored choice, this update would give Obtained, as it does for a
        // user who answered before.
        update();
        EXPECT_EQ(ConsentInformation::consentStatus(), ConsentStatus::Required);
    }
}

TEST_F(HouseConsent, EachStepCanBeMadeToFail) {
    // The flags after the country make one step fail each: the first the update, the second the
    // load, the third the show.
    install({"DE", true});
    EXPECT_TRUE(update().has_value());

    install({"DE", false, true});
    update();
    std::optional<ConsentError> loadError;
    EXPECT_EQ(loadForm(&loadError), nullptr);
    EXPECT_TRUE(loadError.has_value());

    // No failure flag is set here; the load fails because of the country alone.
    install({"US"});
    update();
    EXPECT_EQ(loadForm(&loadError), nullptr) << "no form outside a consent region";
    EXPECT_TRUE(loadError.has_value());

    install({"DE", false, false, true});
    update();
    auto form = loadForm();
    ASSERT_NE(form, nullptr);
    std::optional<ConsentError> showError;
    form->show([&](std::optional<ConsentError> error) { showError = error; });
    runFor(0.1);
    EXPECT_TRUE(showError.has_value());
    EXPECT_EQ(formObject(), nullptr);
    // A failed show stores no choice, so it cannot pass for a refusal.
    EXPECT_TRUE(SettingsStore::instance().getString(HouseConsentProvider::choiceKey).empty());
}

TEST_F(HouseConsent, FormDrawsOverTheScene) {
    auto backend = render::SdlBackend::createOffscreen(engine);
    ASSERT_NE(backend, nullptr);
    Object& scene = engine.sceneRoot().createChild("Scene");
    // Anchors at opposite corners with a zero size delta stretch the image over its whole parent,
    // so the corner pixel read below belongs to it.
    scene.rect().anchorMin = {0, 0};
    scene.rect().anchorMax = {1, 1};
    scene.rect().sizeDelta = {0, 0};
    scene.addComponent<Image>().color = Color::white();
    install({"DE"});
    update();
    // The test's own pointer to the form is gone after this statement, so the form must stay on
    // screen without it.
    loadForm()->show([](std::optional<ConsentError>) {});
    runFor(1);
    testsupport::drawFrame(engine, *backend, "consent_form");
    // The backdrop dims the scene around the panel; the panel's face is light.
    const testsupport::Pixel corner = testsupport::pixelAt(*backend, 0.01f, 0.01f);
    // The sum averages below 120 a channel; undimmed white would give 765, far above the limit of
    // 360.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 120);
    const testsupport::Pixel face = testsupport::pixelAt(*backend, 0.5f, 0.35f);
    // This point is at half the width and 0.35 of the height, and must average above 200 a
    // channel, a sum over 600.
    EXPECT_GT(face.r + face.g + face.b, 3 * 200);
}

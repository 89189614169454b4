// The game in each of its languages: every string table translates every English text with the
// same placeholders; every screen, walked at a phone's and a desktop window's size, shows no raw key,
// no text past its box and no character its font lacks; the language changes at once from the
// options page and stays chosen; the calls and the sentences a screen reader hears are in the
// chosen language.

#include "platform/ads/HouseCreative.h"
#include "platform/ads/HouseFullScreenAdView.h"
#include "platform/audio/AudioSystem.h"
#include "platform/consent/HouseConsentFormView.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Translator.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Announcer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rules/Gametype.h"
#include "screens/BallLook.h"
#include "screens/CheckGamePage.h"
#include "screens/GameAnnouncer.h"
#include "screens/GameLanguage.h"
#include "screens/KeyboardNavigator.h"
#include "screens/MenuScript.h"
#include "tests/support/AppScreen.h"
#include "tests/support/DrawnTexts.h"
#include "tests/support/GameScreen.h"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Object;
using testsupport::DrawnText;

namespace {

// Step for a single engine.runFrame call, made after a panel is hidden or an advert destroyed, so
// that the scene has gone through a frame without it before the next check.
constexpr double frame = testsupport::AppScreen::frame;
// The fixture's walks read this list, not the translator's own. A language added to the string
// tables must be added here too, or its screens and calls go unchecked.
const std::vector<std::string> languages{"en", "de", "fr", "es"};

struct ScreenSize {
    int width;
    int height;
};
// One tall and one wide window, so that both shapes of layout are measured. The array holds a
// single aggregate, hence the extra pair of braces.
constexpr std::array<ScreenSize, 2> screenSizes{{{540, 960}, {1280, 720}}};

// The {name} placeholders of a text.
std::set<std::string> placeholders(const std::string& text) {
    // A set, so a translation may put the placeholders in another order or repeat one and still
    // compare equal to the English text.
    std::set<std::string> names;
    // Group 1 leaves out the braces: "{points} of {total}" gives "points" and "total". A name with
    // a capital letter or a space does not match and would go uncompared.
    static const std::regex placeholder(R"(\{([a-z0-9_]+)\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        names.insert((*it)[1]);
    return names;
}

// The code points of UTF-8 text.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four. This expects valid UTF-8, with i standing on a lead
        // byte.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For
        // "é", bytes C3 A9, the lead gives 3; the loop then makes 3 << 6 | 0x29 = 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        // The bound check keeps a sequence cut off at the end of the text from being read past it;
        // the bits gathered so far are still stored as a point.
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        result.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return result;
}

// The game's two faces, to ask which characters they draw.
class Fonts {
public:
    Fonts() {
        // SDL_ttf must be initialised before a font is opened. The engine may have done so
        // already, so it is started here only when it is not yet running.
        if (TTF_WasInit() == 0 && TTF_Init() != 0)
            throw std::runtime_error(TTF_GetError());
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
            TTF_Font* font = TTF_OpenFont(path, 20);
            if (!font)
                throw std::runtime_error(TTF_GetError());
            // The deleter is a function pointer, so it has to be passed along with each font. It
            // closes the face when the Fonts object goes.
            faces_.emplace_back(font, &TTF_CloseFont);
        }
    }
    // Whether both faces draw `point` (a newline is a line break, not a glyph).
    bool draws(char32_t point) const {
        if (point == U'\n')
            return true;
        // A character that just one of the faces has counts as missing, because the callers do not
        // say whether a text is drawn in the regular or the bold face.
        for (const auto& face : faces_)
            if (!TTF_GlyphIsProvided32(face.get(), static_cast<Uint32>(point)))
                return false;
        return true;
    }

private:
    std::vector<std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>> faces_;
};

// The hidden panels of the menu and of the game, each shown in turn by the walks below.
const std::vector<std::string> menuPanels{"howToPlayObj",
                                          "ratePopup",
                                          "resumeOfferPopup",
                                          "privacyPage",
                                          "privacyPage/DeleteConfirmDialog",
                                          "optionsPage",
                                          "dailyRewardsPanel",
                                          "BonusStorePage",
                                          "statisticsPage",
                                          "codeEntryPanel"};
const std::vector<std::string> gamePanels{"countdownObj",
                                          "pausePanel",
                                          "pausePanel/endNowPage",
                                          "timeUpObj",
                                          "watchVideoPopup",
                                          "extraBallPowerupDetail",
                                          "freeDaubPowerupDetail",
                                          "ballTimerPowerupDetail",
                                          "selectNumberPanel",
                                          "selectedNumberPanel",
                                          "selectThreeNumberPanel",
                                          "timeRemainingText",
                                          "BingoCelebration",
                                          "blackoutObj",
                                          "gameOverPanel",
                                          "checkGamePage",
                                          "optionsPage"};

// The app's real scenes, in one language after another.
class GameLanguages : public ::testing::Test {
protected:
    // The translator is shared by the whole process, so a language left set would leak into the
    // next test. A destructor also runs when a failed ASSERT ends the test early.
    ~GameLanguages() override { i18n::Translator::instance().setLanguage("en"); }

    void resize(ScreenSize size) { app.resize(size.width, size.height); }
    void runFor(double seconds) { app.runFor(seconds); }
    Object& at(std::string_view path) const { return app.at(path); }
    void tap(std::string_view path) { app.tap(path); }

    // Every text drawn now: a key of the string table shown raw, a placeholder left unfilled, a line
    // wider than its box (beyond the glyphs' bearings), a wrapped text taller than its box, or a
    // character the fonts lack fails the screen.
    void expectScreenReads(const std::string& where) {
        // Matches only when the whole text is lower-case words joined by dots, such as
        // "powerup.meter". A sentence such as "Game over." has a capital and a space and passes.
        static const std::regex rawKey(R"(^[a-z0-9_]+(\.[a-z0-9_]+)+$)");
        const auto texts = testsupport::drawnTexts(engine);
        // Counts checks, not distinct screens. The big walk compares the total with a floor at its
        // end, so that a walk that skips screens cannot pass unnoticed.
        ++screensChecked;
        for (const DrawnText& drawn : texts) {
            const std::string quoted = fmt::format("{}: \"{}\"", where, drawn.text);
            // These are EXPECTs, so one run reports all the faulty texts of a screen, and the walk
            // goes on to the next.
            EXPECT_FALSE(std::regex_match(drawn.text, rawKey)) << quoted << " is a raw key";
            EXPECT_EQ(drawn.text.find('{'), std::string::npos) << quoted << " has an unfilled placeholder";
            EXPECT_FALSE(drawn.brokenWord) << quoted << " breaks a word";
            // Glyphs' side bearings and the outline's rim reach a few pixels past the layout.
            const float slack = 4 + drawn.pixelSize * 0.05f;
            EXPECT_LE(drawn.area.width, drawn.box.width + slack)
                << quoted << " is " << drawn.area.width << " px wide in a box of " << drawn.box.width;
            EXPECT_LE(drawn.area.height, drawn.box.height + slack)
                << quoted << " is " << drawn.area.height << " px tall in a box of " << drawn.box.height;
            for (char32_t point : codePoints(drawn.text))
                EXPECT_TRUE(fonts.draws(point))
                    << quoted << " needs U+" << fmt::format("{:04X}", static_cast<unsigned>(point));
        }
    }

    // The texts of `keys`, neighbours in a row or a column, keep a few pixels apart in every language.
    void expectCaptionsApart(const std::string& where, const std::vector<std::string>& keys) {
        // The captions are looked up in the language in use now, so the language must be set, and
        // the screen drawn in it, before this call.
        const auto texts = testsupport::drawnTexts(engine);
        std::vector<DrawnText> row;
        for (const std::string& key : keys)
            row.push_back(testsupport::drawnText(texts, i18n::Translator::instance().text(i18n::tr(key))));
        // Each caption is compared with the one before it, so `keys` must follow the order on the
        // screen. The larger of the two gaps decides: neighbours in a row need the horizontal one,
        // those in a column the vertical one. A single key compares nothing.
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_GE(std::max(testsupport::horizontalGap(row[i - 1].area, row[i].area),
                               testsupport::verticalGap(row[i - 1].area, row[i].area)),
                      4)
                << where << ": \"" << row[i - 1].text << "\" and \"" << row[i].text << "\" touch";
    }

    // Shows each hidden panel of the scene in turn (the scene's own children and the panels inside
    // them that start hidden), checks what it shows and hides it again.
    void walkPanels(const std::string& where, const std::vector<std::string>& paths) {
        walkPanels(where, paths, [this](const std::string& shown) { expectScreenReads(shown); });
    }
    // The check is passed in so that the reading test and the button test share one walk. It
    // receives the place, such as "de 540x960 optionsPage", for its failure messages.
    void walkPanels(const std::string& where, const std::vector<std::string>& paths,
                    const std::function<void(const std::string&)>& check) {
        for (const std::string& path : paths) {
            Object& panel = at(path);
            panel.setActive(true);
            // The panel gets 0.6 seconds of game time after being shown, so the check does not
            // look at its very first frame.
            runFor(0.6);
            check(where + " " + path);
            // The panel is hidden again before the next is shown, so that a failure belongs to the
            // panel named in the message.
            panel.setActive(false);
            engine.runFrame(frame);
        }
    }

    // The order of these members matters: `engine` is a reference into `app`, so `app` has to be
    // constructed first and destroyed last.
    testsupport::AppScreen app;
    engine::Engine& engine = app.engine;
    Fonts fonts;
    int screensChecked = 0;
};

TEST(StringTables, TheFontsDrawEveryCharacterOfEveryTranslation) {
    const Fonts fonts;
    // Takes the languages from the translator itself, so a new table is checked here without a
    // change to the test.
    for (const std::string& language : i18n::Translator::instance().languages()) {
        const i18n::Catalog& table = *i18n::Translator::instance().catalog(language);
        for (const std::string& key : table.keys()) {
            // The reminders are shown by the system's notifications, in its own fonts.
            if (key.starts_with("reminder."))
                continue;
            // Counts run from 0 up to and including the number of forms. With two forms that is 0,
            // 1 and 2, which reaches both the singular and the plural. The result is dereferenced,
            // so findPlural must find a text for plain keys too.
            for (std::int64_t count = 0; count < table.pluralRule().forms() + 1; ++count)
                for (char32_t point : codePoints(*table.findPlural(key, count)))
                    EXPECT_TRUE(fonts.draws(point)) << language << " " << key << " needs U+"
                                                    << fmt::format("{:04X}", static_cast<unsigned>(point));
        }
    }
}

TEST(StringTables, EveryLanguageTranslatesEveryTextWithTheSamePlaceholdersAndPluralForms) {
    const auto& translator = i18n::Translator::instance();
    // An exact list in the translator's own order. It stops the test when a language is added, a
    // reminder that the list in the loop below is written by hand.
    ASSERT_EQ(translator.languages(), (std::vector<std::string>{"en", "de", "es", "fr"}));
    const i18n::Catalog& english = *translator.catalog("en");
    // Guards against a table that loaded empty or in part: the loop over its keys would then check
    // little or nothing and still pass.
    ASSERT_GT(english.keys().size(), 200u);
    for (const std::string language : {"de", "fr", "es"}) {
        const i18n::Catalog& table = *translator.catalog(language);
        EXPECT_EQ(table.language(), language);
        for (const std::string& key : english.keys()) {
            const std::string* translated = table.find(key);
            // An ASSERT, because `translated` is dereferenced further down.
            ASSERT_NE(translated, nullptr) << language << " does not translate " << key;
            // A text with one form in English must have one form in the translation. A text with
            // plural forms must have as many as the translation's own rule asks for, whatever the
            // English count is.
            EXPECT_EQ(table.formCount(key), english.formCount(key) == 1 ? 1 : table.pluralRule().forms())
                << language << " " << key;
            // The conventions (locale.date and the like) are patterns of their own tokens.
            if (key.starts_with("locale."))
                continue;
            // 1 reaches the singular, 2 and 5 the plural. A text without plural forms is simply
            // compared three times over.
            for (std::int64_t count : {1, 2, 5}) {
                const std::string& source =
                    english.formCount(key) > 1 ? *english.findPlural(key, count) : *english.find(key);
                const std::string& text =
                    english.formCount(key) > 1 ? *table.findPlural(key, count) : *translated;
                std::set<std::string> expected = placeholders(source);
                std::set<std::string> found = placeholders(text);
                // A singular form may say "one" in words instead of {count}.
                if (count == 1)
                    expected.erase("count"), found.erase("count");
                EXPECT_EQ(found, expected) << language << " " << key << ": \"" << text << "\"";
            }
        }
    }
}

TEST(StringTables, DatesAndTimesAreWrittenInEachLanguagesWay) {
    struct Case {
        const char* language;
        const char* startedAt;
        const char* caption;
    };
    // The seconds are dropped, and each language has its own pattern: 21:05 becomes 9:05 PM in
    // English, French pads to 04/01/2027 where German writes 4.1.2027, and Spanish writes half
    // past midnight as 0:30. An empty start or a month of 13 gives the caption without a date.
    const std::vector<Case> cases{
        {"en", "2027-01-04 21:05:09", "Cards as dealt on 1/4/2027 at 9:05 PM"},
        {"de", "2027-01-04 21:05:09", "Karten, ausgeteilt am 4.1.2027 um 21:05"},
        {"fr", "2027-01-04 09:05:09", "Cartons distribués le 04/01/2027 à 09:05"},
        {"es", "2027-12-24 00:30:00", "Cartones repartidos el 24/12/2027 a las 0:30"},
        {"de", "", "Karten wie ausgeteilt"},
        {"en", "2027-13-01 10:00:00", "Cards as dealt"},
    };
    for (const Case& test : cases) {
        // Set before the caption is turned into text, since text() answers in the language in use
        // at that moment.
        i18n::Translator::instance().setLanguage(test.language);
        EXPECT_EQ(i18n::Translator::instance().text(CheckGamePage::DealtCaption(test.startedAt)),
                  test.caption)
            << test.language << " " << test.startedAt;
    }
    // These are plain tests without the fixture, whose destructor would otherwise bring English
    // back.
    i18n::Translator::instance().setLanguage("en");
}

TEST_F(GameLanguages, EveryScreenReadsInEveryLanguageAtAPhonesAndADesktopsSize) {
    for (const std::string& language : languages) {
        i18n::Translator::instance().setLanguage(language);
        for (const ScreenSize size : screenSizes) {
            const std::string where = fmt::format("{} {}x{}", language, size.width, size.height);
            resize(size);
            // The menu is loaded afresh for each size, after the language and the window are set,
            // so the scene is built for both and its panels start hidden.
            engine.loadScene(1);
            runFor(1.5);
            expectScreenReads(where + " menu");
            walkPanels(where, menuPanels);
            // The panel walk has already checked the first slide and hidden the tutorial again, so
            // it is reopened here to step through the rest.
            at("howToPlayObj").setActive(true);
            runFor(0.6);
            // Five taps on the next button lead to slides 2 to 6, hence slide + 1 in the message.
            for (int slide = 1; slide < 6; ++slide) {
                tap("howToPlayObj/Body/nextButton");
                runFor(0.6);
                expectScreenReads(fmt::format("{} tutorial slide {}", where, slide + 1));
            }
            for (auto format :
                 {engine::HouseFullScreenFormat::Interstitial, engine::HouseFullScreenFormat::Rewarded,
                  engine::HouseFullScreenFormat::AppOpen}) {
                // Each creative is built in each of the three formats, as the same words get a
                // different box in each. The empty callbacks will do, since nothing here closes
                // the advert by hand.
                for (std::size_t creative = 0; creative < engine::HouseCreative::all().size(); ++creative) {
                    auto& advert = engine::HouseFullScreenAdView::build(
                        engine.sceneRoot(), format, engine::HouseCreative::at(creative), {}, {});
                    runFor(0.3);
                    expectScreenReads(
                        fmt::format("{} advert {} of format {}", where, creative, static_cast<int>(format)));
                    // Destroyed and given one frame, so that the texts of one advert are not drawn
                    // together with those of the next.
                    advert.object().destroy();
                    engine.runFrame(frame);
                }
            }
            auto& consent = engine::HouseConsentFormView::build(engine.sceneRoot(), [](bool) {});
            runFor(0.6);
            expectScreenReads(where + " consent form");
            consent.object().destroy();

            // The game scene takes its type from this static, so it must be set before the scene
            // is loaded.
            MenuScript::myGameType = Gametype::DualCardHard;
            engine.loadScene(2);
            runFor(6);
            expectScreenReads(where + " game");
            expectCaptionsApart(where + " powerup row", {"powerup.meter", "powerup.extra_ball",
                                                         "powerup.free_daub", "powerup.ball_timer"});
            walkPanels(where, gamePanels);
        }
    }
    // For each of 4 languages and 2 sizes the walk checks the menu, 10 menu panels, 5 slides, the
    // consent form, the game and 17 game panels: 35 screens, plus 3 for each creative. The floor
    // of 40 is met with two creatives, which make 41.
    EXPECT_GE(screensChecked, 4 * 2 * 40);
}

// Every button shown, on the menu, the game and each of their panels, is announced in words (its
// caption or, for an icon, its own name in the language in use), never by the name of its object.
TEST_F(GameLanguages, EveryButtonShownIsAnnouncedInWordsNotByItsObjectName) {
    static const std::regex rawKey(R"(^[a-z0-9_]+(\.[a-z0-9_]+)+$)");
    // Takes the place as its one argument, so that it can be handed to walkPanels in place of the
    // reading check.
    auto expectSaidInWords = [&](const std::string& where) {
        std::vector<engine::Button*> buttons;
        engine.sceneRoot().getComponentsInChildren(buttons);
        for (const engine::Button* button : buttons) {
            const Object& control = button->object();
            // Buttons inside hidden panels and disabled ones are passed over; a hidden panel's
            // buttons get their turn when the walk shows it.
            if (!control.activeInHierarchy() || !button->interactable)
                continue;
            const std::string said = KeyboardNavigator::FocusLabel(control);
            const std::string whose = fmt::format(
                "{}: {}/{}", where, control.parent() ? control.parent()->name() : "", control.name());
            // Catches a label that falls back to the object's name: a button named "nextButton"
            // must not be announced as "nextButton".
            EXPECT_NE(said, control.name()) << whose << " is announced by its object's name";
            EXPECT_FALSE(std::regex_match(said, rawKey)) << whose << " is announced as \"" << said << "\"";
        }
    };
    // One window size is enough here, as the check reads words and measures no boxes.
    resize({540, 960});
    for (const std::string language : {"en", "de"}) {
        i18n::Translator::instance().setLanguage(language);
        engine.loadScene(1);
        runFor(1.5);
        expectSaidInWords(language + " menu");
        walkPanels(language, menuPanels, expectSaidInWords);
        auto& advert = engine::HouseFullScreenAdView::build(engine.sceneRoot(),
                                                            engine::HouseFullScreenFormat::Interstitial,
                                                            engine::HouseCreative::at(0), {}, {});
        runFor(0.3);
        expectSaidInWords(language + " advert");
        advert.object().destroy();
        engine.runFrame(frame);

        MenuScript::myGameType = Gametype::DualCardHard;
        engine.loadScene(2);
        runFor(6);
        expectSaidInWords(language + " game");
        walkPanels(language, gamePanels, expectSaidInWords);
    }
}

TEST_F(GameLanguages, TheLanguageChangesMidMenuOnEveryScreenAndStaysChosen) {
    resize({540, 960});
    engine.loadScene(1);
    runFor(1.5);
    // Reads the text component itself, not what is drawn, so it also works for pages that are
    // still hidden, such as the privacy page below.
    const auto label = [&](std::string_view path) { return at(path).getComponent<engine::Text>()->text; };
    EXPECT_EQ(label("playBtn/Label"), "PLAY");
    tap("BottomBar/OptionsBtn");
    runFor(0.5);
    tap("optionsPage/Body/Languages/Language_de");
    // The same frame redraws the page and the menu under it, and the pages not shown yet.
    EXPECT_EQ(label("optionsPage/Body/Title"), "OPTIONEN");
    EXPECT_EQ(label("playBtn/Label"), "SPIELEN");
    // Zero takes the plural in German, "Tage" and not "Tag", so a plural text is shown to be
    // filled in again at the change as well.
    EXPECT_EQ(label("dailyGameTile/streakText"), "Serie: 0 Tage");
    EXPECT_EQ(label("privacyPage/PrivacyDialog/Title"), "Datenschutz");
    EXPECT_EQ(label("optionsPage/Body/Switch_ColourSafe/State"), "AUS");
    expectScreenReads("menu after choosing German");
    // The choice must reach the settings store, not just the translator; the end of this test
    // relies on that.
    EXPECT_EQ(engine::SettingsStore::instance().getString(GameLanguage::LanguageKey), "de");

    // Changes from one translation straight to another, with the options page still open, so that
    // the redraw is not tied to starting from English.
    tap("optionsPage/Body/Languages/Language_fr");
    EXPECT_EQ(label("playBtn/Label"), "JOUER");
    EXPECT_EQ(label("privacyPage/PrivacyDialog/Title"), "Confidentialité");
    // A scene built after the change is in the new language too.
    engine.loadScene(2);
    runFor(1);
    EXPECT_EQ(label("TopBar/TimeCaption"), "TEMPS");
    EXPECT_EQ(label("pausePanel/pausePage/Title"), "PAUSE");
    EXPECT_EQ(label("gameOverPanel/panelParent/Title"), "PARTIE TERMINÉE");

    // Pictures with words in them follow the language too, when the scene is built and at a change.
    const auto sprite = [&](std::string_view path) {
        // The sprite's name tells which picture is shown: a translated one ends in the language
        // code, the English one has no ending.
        return at(path).getComponent<engine::Image>()->sprite->name;
    };
    EXPECT_EQ(sprite("blackoutObj/Banner"), "banner_blackout_fr");
    // Chosen in code with the game scene already built, so the banner must be swapped in place:
    // "banner_timeup" ends in "_es" here and loses the ending again when English is chosen.
    GameLanguage::Choose("es");
    EXPECT_EQ(sprite("timeUpObj/Banner"), "banner_timeup_es");
    EXPECT_EQ(render::SpriteLibrary::localized(render::SpriteLibrary::get("banner_nice"))->name,
              "banner_nice_es");
    // A picture without a version for the language is returned as it is, so localized() can be
    // asked about any sprite.
    EXPECT_EQ(render::SpriteLibrary::localized(render::SpriteLibrary::get("ball_b"))->name, "ball_b");
    GameLanguage::Choose("en");
    EXPECT_EQ(sprite("timeUpObj/Banner"), "banner_timeup");
    GameLanguage::Choose("fr");

    // The next start reads the stored choice before the system's languages.
    i18n::Translator::instance().setLanguage("en");
    // The translator was just put back to English without touching the stored choice, "fr" since
    // the last Choose. Only if Apply reads the store can the language be French again.
    GameLanguage::Apply();
    EXPECT_EQ(GameLanguage::Current(), "fr");
}

TEST_F(GameLanguages, TheCallsAreSpokenInTheChosenLanguage) {
    // Set before the scene loads, so that the calls are played and reach the audio history.
    engine::SettingsStore::instance().setInt("Sound", 1);
    for (const std::string& language : languages) {
        i18n::Translator::instance().setLanguage(language);
        // Without this, the clips of the language before would still be in the history and fail
        // the pattern of this one.
        engine::AudioSystem::clearHistory();
        MenuScript::myGameType = Gametype::SingleCardHard;
        engine.loadScene(2);
        // A ball has to be called within these six seconds, or the list of calls stays empty.
        runFor(6);
        std::vector<std::string> calls;
        for (const auto& played : engine::AudioSystem::history())
            if (played.clip.find("call75_") != std::string::npos)
                calls.push_back(played.clip);
        // An empty list would let the loop below pass without having checked a single clip.
        ASSERT_FALSE(calls.empty()) << language;
        // English clips have no ending, "call75_12", while the others carry the code,
        // "call75_12_de". The whole name must match, so an English call in a German game fails,
        // and so does a German one in English.
        const std::regex spoken(language == "en" ? R"(call75_\d+)" : R"(call75_\d+_)" + language);
        for (const std::string& clip : calls)
            EXPECT_TRUE(std::regex_match(clip, spoken)) << language << ": " << clip;
    }
}

// A language used for one test, English again after it.
class LanguageInUse {
public:
    explicit LanguageInUse(const std::string& language) {
        i18n::Translator::instance().setLanguage(language);
    }
    ~LanguageInUse() { i18n::Translator::instance().setLanguage("en"); }
    // A copy would switch back to English when it was destroyed, while the original was still in
    // use.
    LanguageInUse(const LanguageInUse&) = delete;
    LanguageInUse& operator=(const LanguageInUse&) = delete;
};

TEST(SpokenSentences, PointsAndScoresTakeEachLanguagesPluralsAndDigitGroups) {
    const auto daub = [](DaubKind kind, int points) {
        DaubReport report;
        report.number = 12;
        report.points = points;
        report.kind = kind;
        // Returns a function instead of the sentence, because the table of cases is built before
        // any language is set. The report is captured by copy, as the local one is gone by the
        // time the sentence is asked for.
        return [=] { return GameAnnouncer::DaubSentence(report, Gametype::SingleCardHard); };
    };
    const auto claim = [](bool wrong, int points) {
        ClaimReport report;
        report.wrong = wrong;
        report.points = points;
        return [=] { return GameAnnouncer::ClaimSentence(report); };
    };
    const auto end = [](int score, bool blackout) {
        GameEndReport report;
        report.score = score;
        report.blackout = blackout;
        return [=] { return GameAnnouncer::EndSentence(report); };
    };
    struct Case {
        const char* language;
        std::function<std::string()> sentence;
        const char* said;
    };
    // The sign is said as a word, and the plural follows the size of the number: -1 gives "menos 1
    // punto". Zero gives "keine Punkte" for a late daub and no points at all for a wrong claim.
    // German groups 1.500, French uses a narrow no-break space, and Spanish leaves 1500 whole but
    // groups 12.500.
    const std::vector<Case> cases{
        {"en", daub(DaubKind::Timely, 1), "B 12 daubed: plus 1 point"},
        {"de", daub(DaubKind::Timely, 1), "B 12 gestrichen: plus 1 Punkt"},
        {"de", daub(DaubKind::Late, 0), "B 12 zu spät gestrichen: keine Punkte"},
        {"fr", daub(DaubKind::Wrong, -50), "B 12 n'a pas été tiré\u00a0: moins 50 points"},
        {"fr", daub(DaubKind::Timely, 1), "B 12 coché\u00a0: plus 1 point"},
        {"es", daub(DaubKind::Wrong, -1), "B 12 no ha salido: menos 1 punto"},
        {"de", claim(true, 0), "Kein Bingo"},
        {"es", claim(true, -100), "No hay bingo: menos 100 puntos"},
        {"de", claim(false, 1500), "Bingo! plus 1.500 Punkte"},
        {"fr", claim(false, 1500), "Bingo\u00a0! plus 1\u202f500 points"},
        {"es", claim(false, 1500), "¡Bingo! más 1500 puntos"},
        {"es", end(12500, false), "Fin de la partida. Puntuación: 12.500."},
        {"de", end(2345, true), "Spiel vorbei mit voller Karte. Punktestand: 2.345."},
        {"en", end(2345, false), "Game over. Score 2,345."},
    };
    for (const Case& test : cases) {
        // Lives for one pass of the loop, so each case runs in its own language and English is
        // back before the next.
        LanguageInUse language(test.language);
        EXPECT_EQ(test.sentence(), test.said) << test.language;
    }
}

TEST(SpokenSentences, AGameInGermanIsAnnouncedInGerman) {
    // Declared before the screen, so the game is built in German and English returns only after
    // the screen is gone.
    LanguageInUse german("de");
    testsupport::GameScreen screen(Gametype::SingleCardHard);
    // The announcer is added by hand and before the first ball, so that it is there to hear the
    // daub that follows.
    screen.engine.sceneRoot().createChild("GameAnnouncer").addComponent<GameAnnouncer>();
    // Cleared once the screen stands, so that sentences from its building cannot satisfy the
    // checks below.
    engine::Announcer::clearRecent();
    const auto said = [](const std::string& sentence) {
        // The whole list is searched, because other announcements, such as the calls, may come
        // after the one looked for.
        const std::vector<std::string> all = engine::Announcer::recent();
        return std::find(all.begin(), all.end(), sentence) != all.end();
    };
    GameController& game = screen.game();

    CellData& called = screen.runToBallOnCard();
    screen.tap(called);
    // Which ball comes up is not fixed, so the expected words are made from the value of the cell
    // that was tapped.
    const std::string ball = BallLook::Caption(called.value, Gametype::SingleCardHard);
    // The score can stand in for the points of this daub because it is the first of the game:
    // nothing else has been added yet.
    EXPECT_TRUE(said(fmt::format("{} gestrichen: plus {} Punkte", ball, game.score))) << game.score;
    EXPECT_EQ(KeyboardNavigator::FocusLabel(called.object()), ball + ", gestrichen");

    Timer& clock = screen.clock();
    // Runs until the clock stops, with 200 as the limit. Should it not stop, the ASSERT ends the
    // test here, as the warnings below could not all have been given.
    ASSERT_TRUE(screen.runUntil([&] { return !clock.startTimer; }, 200));
    for (const char* warning :
         {"Noch eine Minute", "Noch 30 Sekunden", "Noch 10 Sekunden", "Die Zeit ist um"})
        EXPECT_TRUE(said(warning)) << warning;

    game.Gameover();
    // The end of the game must be the last thing said, so only the newest sentence is compared.
    // number() writes the score with German digit groups, 2345 as "2.345".
    EXPECT_EQ(engine::Announcer::recent().back(),
              fmt::format("Spiel vorbei. Punktestand: {}.", i18n::Translator::instance().number(game.score)));
}

} // namespace

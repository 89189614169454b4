// The player's options for seeing, hearing and playing the game: the options page and its stored
// switches, letters on the balls, the colour-safe palette and the high-contrast colours, the chime
// and pulse for a called number on a card, the "one to go" hints, the card faces and backs, and
// keyboard play. The game and menu screens are the authored ones.
#include "core/CardHints.h"
#include "core/CellType.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/NumberValues.h"
#include "core/Timer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/automation/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/system/Haptics.h"
#include "platform/system/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/AccessOptions.h"
#include "screens/AccessPalette.h"
#include "screens/BallLook.h"
#include "screens/KeyboardNavigator.h"
#include "screens/MenuScript.h"
#include "screens/authoring/GameScene.h"
#include "screens/authoring/MenuScene.h"
#include "tests/support/RunFramesUntil.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

using engine::Object;
using engine::SettingsStore;

namespace {

// The game time of one frame: tests drive the engine step by step, so half a second is 30 frames.
constexpr double frame = 1.0 / 60;

// --- "one to go" on hand-made cards ---

using Cells = std::set<std::pair<int, int>>;

// Rows and columns count from 0, and cells that are not listed stay unmarked. The free centre gets
// no special treatment: a case that wants it marked must list it.
cardhints::Marks marksOf(const Cells& cells) {
    cardhints::Marks marks{};
    for (auto [row, column] : cells)
        marks[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = true;
    return marks;
}

// The way back from marks to cells. A set has one order, so results compare equal however they
// were found, and a failure prints the cells.
Cells cellsOf(const cardhints::Marks& marks) {
    Cells cells;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            if (marks[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])
                cells.insert({row, column});
    return cells;
}

// A cell is expected when marking it alone would complete a row, a column, a diagonal or the four
// corners. In the case of two patterns, row 4 lacks only (4, 4) and column 0 lacks only (3, 0), so
// both glow. Where one cell completes a row and a column at once, it appears once.
TEST(OneToGo, MarksExactlyTheCellsThatCompleteAPattern) {
    const std::pair<int, int> centre{2, 2};
    struct Case {
        const char* name;
        Cells marked;
        Cells expected;
    };
    const std::vector<Case> cases{
        {"only the free centre", {centre}, {}},
        {"row 0 missing its last cell", {centre, {0, 0}, {0, 1}, {0, 2}, {0, 3}}, {{0, 4}}},
        {"row 0 missing two cells", {centre, {0, 0}, {0, 1}, {0, 2}}, {}},
        {"a complete row asks for nothing", {centre, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {}},
        {"three corners", {centre, {0, 0}, {0, 4}, {4, 0}}, {{4, 4}}},
        {"the main diagonal through the centre", {centre, {0, 0}, {1, 1}, {3, 3}}, {{4, 4}}},
        {"the anti-diagonal without the centre", {{0, 4}, {1, 3}, {3, 1}, {4, 0}}, {centre}},
        {"column 2 through the centre", {centre, {0, 2}, {1, 2}, {3, 2}}, {{4, 2}}},
        {"one cell completes a row and a column",
         {centre, {1, 0}, {1, 1}, {1, 3}, {1, 4}, {0, 2}, {3, 2}, {4, 2}},
         {{1, 2}}},
        {"two patterns, two cells",
         {centre, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {0, 0}, {1, 0}, {2, 0}},
         {{4, 4}, {3, 0}}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(cellsOf(cardhints::OneToGoCells(marksOf(test.marked))), test.expected) << test.name;
}

TEST(OneToGo, ANumberCountsOnlyOnACellStillToDaub) {
    // Two numbers are enough: 7 lies on the marked cell and 44 on an open one off the diagonal, so
    // swapping row and column would miss it.
    cardhints::Numbers numbers{};
    numbers[0][0] = 7;
    numbers[3][4] = 44;
    const cardhints::Marks marks = marksOf({{0, 0}});
    EXPECT_FALSE(cardhints::OpenCellHolds(numbers, marks, 7)); // daubed already
    EXPECT_TRUE(cardhints::OpenCellHolds(numbers, marks, 44));
    EXPECT_FALSE(cardhints::OpenCellHolds(numbers, marks, 45)); // not on the card
}

// --- colours ---

// Machado, Oliveira and Fernandes (2009) simulation matrices at severity 1.0, on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
// Row i of the matrix gives the seen red, green or blue from the three linear channels. Normal
// vision is the identity matrix, so it takes the same path as the others.
struct Vision {
    const char* name;
    Matrix matrix;
};
const std::array<Vision, 4> visions{{
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

// Undoes the sRGB curve for a channel from 0 to 1: 0.5 becomes about 0.214. The simulation
// matrices and the luminance weights hold only for linear values.
double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE L*a*b* (D65) of the colour as seen with `vision`.
std::array<double, 3> seenLab(engine::Color colour, const Matrix& vision) {
    const std::array<double, 3> rgb{toLinear(colour.r), toLinear(colour.g), toLinear(colour.b)};
    std::array<double, 3> seen{};
    // The matrices have negative entries and sums above 1, so a result can leave the displayable
    // range. Pure green under protanopia gives red 1.053 and blue -0.048, which are cut to 1 and
    // 0.
    for (std::size_t i = 0; i < 3; ++i)
        seen[i] = std::clamp(vision[i][0] * rgb[0] + vision[i][1] * rgb[1] + vision[i][2] * rgb[2], 0.0, 1.0);
    // The divisors are the X and Z of the D65 white, whose Y is 1, so white comes out as L* 100
    // with a* and b* near 0.
    const double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
    const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
    const double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
    // The cube root is too steep near zero, so small values take a straight line. Black gives
    // 16/116 and with it exactly L* 0.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The straight-line distance in L*a*b*. Black to white is about 100, which gives the scale for the
// threshold below.
double deltaE76(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// Every two letter colours of the colour-safe palette stay at least 20 CIE76 units apart (a clearly
// different colour, well above the 2.3 of a just-noticeable difference) for normal vision and under
// the three simulated dichromacies.
TEST(ColourSafePalette, LetterColoursStayApartUnderColourVisionDeficiencies) {
    constexpr double threshold = 20;
    // The smallest distance over the ten pairs of five colours. The inner loop starts past the
    // outer index, since a colour compared with itself would give 0 and win. The start value only
    // has to exceed any real distance.
    auto closest = [](const std::array<engine::Color, 5>& palette, const Matrix& vision) {
        double nearest = 1e9;
        for (std::size_t a = 0; a < palette.size(); ++a)
            for (std::size_t b = a + 1; b < palette.size(); ++b)
                nearest =
                    std::min(nearest, deltaE76(seenLab(palette[a], vision), seenLab(palette[b], vision)));
        return nearest;
    };
    for (const Vision& vision : visions) {
        EXPECT_GE(closest(accesspalette::colourSafeLetters, vision.matrix), threshold) << vision.name;
    }
}

// WCAG 2 contrast of every text and mark of the high-contrast look against what lies behind it.
TEST(HighContrast, EveryTextAndMarkReachesFourAndAHalfToOne) {
    // Checks the formula at its known maximum before it is relied on: (1 + 0.05) / (0 + 0.05) is
    // 21.
    EXPECT_NEAR(accesspalette::ContrastRatio(accesspalette::black, accesspalette::white), 21, 1e-9);
    // Covers the pairs the palette lists, so a new text or mark is checked only once it is added
    // to that list.
    for (const auto& pair : accesspalette::HighContrastPairs())
        EXPECT_GE(accesspalette::ContrastRatio(pair.foreground, pair.background), 4.5) << pair.what;
}

TEST(BallCaption, LetterAndNumberByTheModesRanges) {
    struct Case {
        int number;
        Gametype mode;
        const char* caption;
    };
    const std::vector<Case> cases{
        {1, Gametype::SingleCardEasy, "B 1"}, {12, Gametype::SingleCardEasy, "I 12"},
        {50, Gametype::DualCardEasy, "O 50"}, {12, Gametype::SingleCardHard, "B 12"},
        {46, Gametype::DualCardHard, "G 46"}, {75, Gametype::SingleCardHard, "O 75"},
        {51, Gametype::SingleCardEasy, "51"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(BallLook::Caption(test.number, test.mode), test.caption) << test.number;
}

// --- the authored screens ---

class Accessibility : public ::testing::Test {
protected:
    // Settings, services, log, audio history and haptic count belong to the process and not to the
    // engine, so they are put back before each test. Without an open file the store still takes
    // values, which is how most tests set their options. Scene 1 is the menu and scene 2 the game,
    // the numbers used by loadScene throughout.
    Accessibility() {
        SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::AudioSystem::clearHistory();
        engine::Haptics::resetCount();
        // A fixed day keeps anything that depends on the date from changing with the day of the
        // run.
        engine::Clock::setDateOverride("2027-03-01");
        engine.registerScene(1, buildMenuScene);
        engine.registerScene(2, buildGameScene);
        for (const char* key : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
            SettingsStore::instance().setInt(key, 1);
    }
    // Lifts the fixed date and drops the test's settings and services, so tests of other fixtures
    // in the same process do not inherit them.
    ~Accessibility() override {
        engine::Clock::setDateOverride(std::nullopt);
        SettingsStore::instance().close();
        GameServices::Reset();
    }

    // The seed and the mode are set before the scene loads, because the new game takes them from
    // there. The same seed and mode give the same card and calls, which the tests that need
    // particular calls depend on.
    void open(Gametype mode, std::uint64_t seed = 7) {
        engine::Random::seed(seed);
        MenuScript::myGameType = mode;
        engine.loadScene(2);
    }
    // Valid only after the game scene has been loaded: this and the clock below dereference
    // singletons without a check.
    GameController& game() const { return *GameController::inst; }
    Timer& clock() const { return *Timer::instance; }
    // Throws on a path that is not found, so a renamed object fails the test with its path and is
    // not read through a null pointer.
    Object& at(std::string_view path) const {
        Object* found = engine.findObject(path);
        if (!found)
            throw std::runtime_error(fmt::format("no object '{}'", path));
        return *found;
    }
    // Asks for the whole chain of parents: an object that is active itself still counts as hidden
    // inside an inactive panel.
    bool shown(std::string_view path) const { return at(path).activeInHierarchy(); }
    // Rounds to the nearest whole frame. The division can land just below a whole number, and
    // plain truncation would then drop a frame.
    void runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / frame + 0.5); ++i)
            engine.runFrame(frame);
    }
    // The limit counts game time, not the time the test takes. A false result means the limit
    // passed first, so callers have to check it.
    bool runUntil(const std::function<bool()>& done, double limitSeconds = 20) {
        return testsupport::runGameTimeUntil(engine, done, limitSeconds);
    }
    // Press and release go in at the same point and are handled within one frame. The centre is
    // read at the moment of the tap, so an object that is still moving is hit where it stands now.
    void tap(std::string_view path) {
        const engine::Vec2 centre = at(path).worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
    }
    // Sends the press alone, without a release, and runs the one frame that handles it.
    void key(engine::Key pressed) {
        engine.pushInput({engine::InputEvent::Kind::KeyDown, {}, 0, pressed});
        engine.runFrame(frame);
    }
    // The list grows with each ball, so its length is both the count so far and the index of the
    // next number to come.
    std::size_t called() const { return game().newValues.size(); }
    // A failed ASSERT leaves only this helper, not the test that called it: the checks after the
    // call still run.
    void runToNextCall() {
        const std::size_t before = called();
        ASSERT_TRUE(runUntil([&] { return called() > before; }));
    }

    // Cards are numbered the same way in all helpers: 0 is the card of a single game, 1 and 2 are
    // the cards of a dual game.
    static const char* cardPath(int card) {
        return card == 0   ? "singleBoard/Card"
               : card == 1 ? "dualBoard/Viewport/boardTransform/dualboardBoard1/Card1"
                           : "dualBoard/Viewport/boardTransform/dualboardBoard2/Card2";
    }
    const CardGrid& grid(int card) const {
        return card == 0 ? game().mainbingoCard : card == 1 ? game().firstbingoCard : game().secondbingoCard;
    }
    // Row first, then column, both from 0.
    CellData& cell(int card, int row, int column) const {
        return *grid(card)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    // The cells of the first card whose one-to-go glow shows.
    Cells glowingCells() const {
        // Reads the glow objects themselves and not the hint calculation, so a test sees what the
        // screen was told to show.
        Cells cells;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                if (cell(0, row, column).button->findChild("Glow")->activeSelf())
                    cells.insert({row, column});
        return cells;
    }
    // Whether the number stands on the card and is not daubed yet. It searches the grid cell by
    // cell, so the expected cue or badge is found independently of the code that makes it.
    bool openOn(int card, int number) const {
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                if (const CellData& target = cell(card, row, column);
                    target.value == number && !target.occupied)
                    return true;
        return false;
    }
    // Counts since the history was last cleared, so tests compare the count before and after a
    // call.
    int chimes() const {
        const auto history = engine::AudioSystem::history();
        return static_cast<int>(std::count_if(history.begin(), history.end(),
                                              [](const auto& play) { return play.clip == "calledChime"; }));
    }
    KeyboardNavigator& keys() const { return *at("Accessibility").getComponent<KeyboardNavigator>(); }

    engine::Engine engine;
};

TEST_F(Accessibility, EveryOptionIsStoredByItsSwitchAndShownAgainAfterARestart) {
    testsupport::ScratchFolder folder;
    SettingsStore::instance().open(folder / "settings.sqlite3");
    SettingsStore::instance().setInt("howtoplay", 1);
    engine.loadScene(1);
    runFor(1);
    const std::array<std::string_view, 6> keys{AccessOptions::ColourSafeKey,   AccessOptions::LargeNumbersKey,
                                               AccessOptions::HighContrastKey, AccessOptions::CalledChimeKey,
                                               AccessOptions::CalledPulseKey,  AccessOptions::OneToGoKey};
    // The new file holds nothing but the value set above, so each option must load as its default.
    EXPECT_EQ(AccessOptions::Load(), AccessOptions{}) << "a fresh install keeps the standard look";
    tap("BottomBar/OptionsBtn");
    runFor(0.5);
    ASSERT_TRUE(shown("optionsPage"));
    // Checks both ends of each switch: the value in the store and the word on the page.
    for (std::string_view key : keys) {
        const std::string toggle = fmt::format("optionsPage/Body/Switch_{}/Toggle", key);
        tap(toggle);
        EXPECT_EQ(SettingsStore::instance().getInt(key), 1) << key;
        EXPECT_EQ(at(fmt::format("optionsPage/Body/Switch_{}/State", key)).getComponent<engine::Text>()->text,
                  "ON");
    }
    // The second switch goes off again; the others stay on.
    tap(fmt::format("optionsPage/Body/Switch_{}/Toggle", keys[1]));
    EXPECT_EQ(SettingsStore::instance().getInt(keys[1]), 0);

    // Closing and opening the file stands for a restart: only what was written to it can come
    // back.
    SettingsStore::instance().close();
    SettingsStore::instance().open(folder / "settings.sqlite3");
    const AccessOptions restored = AccessOptions::Load();
    EXPECT_TRUE(restored.colourSafe);
    EXPECT_FALSE(restored.largeNumbers);
    EXPECT_TRUE(restored.highContrast && restored.calledChime && restored.calledPulse && restored.oneToGo);
    engine.loadScene(1);
    runFor(1);
    tap("BottomBar/OptionsBtn");
    // Only the switch at index 1 was turned off again, so it alone must read OFF on the rebuilt
    // page.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(
            at(fmt::format("optionsPage/Body/Switch_{}/State", keys[i])).getComponent<engine::Text>()->text,
            i == 1 ? "OFF" : "ON")
            << keys[i];
}

// Choice 0 is the standard look, so the choices run one ahead of the items: face 0 is choice 1 and
// back 2 is choice 3. A tap on a locked choice must leave both the stored value and the selection
// mark as they were.
TEST_F(Accessibility, LockedLooksShowTheirDayAndCannotBeChosen) {
    SettingsStore::instance().setInt("howtoplay", 1);
    engine.loadScene(1);
    runFor(1);
    tap("BottomBar/OptionsBtn");
    runFor(0.5);
    auto caption = [this](const char* row, int choice) {
        return at(fmt::format("optionsPage/Body/{}/Caption_{}", row, choice))
            .getComponent<engine::Text>()
            ->text;
    };
    // The authored ladder gives card face 0 on day 2 and card back 2 on day 7.
    EXPECT_EQ(caption("CardFaces", 1), "Day 2");
    EXPECT_EQ(caption("CardBacks", 3), "Day 7");
    EXPECT_TRUE(shown("optionsPage/Body/CardFaces/Choice_1/Lock"));
    tap("optionsPage/Body/CardFaces/Choice_1");
    EXPECT_EQ(SettingsStore::instance().getInt(AccessOptions::CardFaceKey), 0);
    EXPECT_TRUE(shown("optionsPage/Body/CardFaces/Choice_0/Selected"));

    // One character for each item, counted from the left: the second is 1, so face 1, which is
    // choice 2, opens while the page is showing.
    SettingsStore::instance().setString("CardFaces", "0100");
    tap("optionsPage/Body/CardFaces/Choice_2");
    EXPECT_EQ(SettingsStore::instance().getInt(AccessOptions::CardFaceKey), 2);
    EXPECT_EQ(caption("CardFaces", 2), "Unlocked");
    EXPECT_FALSE(shown("optionsPage/Body/CardFaces/Choice_2/Lock"));
    EXPECT_TRUE(shown("optionsPage/Body/CardFaces/Choice_2/Selected"));
    EXPECT_FALSE(shown("optionsPage/Body/CardFaces/Choice_0/Selected"));
}

TEST_F(Accessibility, TheChosenFaceAndBackDrawTheCardAfterARestart) {
    testsupport::ScratchFolder folder;
    SettingsStore::instance().open(folder / "settings.sqlite3");
    // The third character unlocks face 2, which is choice 3 and the sprite cell_face_2. In the
    // same way "100" unlocks back 0, which is choice 1 and card_back_0.
    SettingsStore::instance().setString("CardFaces", "0010");
    SettingsStore::instance().setString("CardBacks", "100");
    AccessOptions::SetChoice(AccessOptions::CardFaceKey, 3);
    AccessOptions::SetChoice(AccessOptions::CardBackKey, 1);
    SettingsStore::instance().close();
    SettingsStore::instance().open(folder / "settings.sqlite3");

    for (Gametype mode : {Gametype::SingleCardEasy, Gametype::DualCardHard}) {
        open(mode);
        runFor(1);
        // A dual game must draw the look on both of its cards, a single game on its only one.
        for (int card : IsDualMode(mode) ? std::vector<int>{1, 2} : std::vector<int>{0}) {
            const auto* face = cell(card, 0, 0).button->getComponent<engine::Image>();
            EXPECT_EQ(face->sprite->name, "cell_face_2") << card;
            const std::string back = std::string(cardPath(card)) + "Back";
            EXPECT_TRUE(at(back).activeSelf()) << back;
            EXPECT_EQ(at(back).getComponent<engine::Image>()->sprite->name, "card_back_0");
        }
    }
    // A choice whose item is locked again (a damaged unlock string) draws the standard look.
    SettingsStore::instance().setString("CardFaces", "0000");
    engine.runFrame(frame);
    // Card 1, since the loop above ended in a dual game. The stored choice is still 3; it is the
    // lock that brings the standard face back.
    EXPECT_EQ(cell(1, 0, 0).button->getComponent<engine::Image>()->sprite->name, "cell");
}

// The options the screen follows every frame are read from the store again only after it changed:
// each kind of change reaches them, also one to an unlock string or the whole store.
TEST_F(Accessibility, TheOptionsFollowedEveryFrameSeeEveryChangeOfTheStore) {
    testsupport::ScratchFolder folder;
    auto& store = SettingsStore::instance();
    // The steps build on each other and must keep their order. Face 2 is stored while locked and
    // reads as 0, then "01" unlocks the second item and it reads as 2. The switch turned on in the
    // file is gone while the file is closed and returns when it is opened again.
    const struct {
        const char* change;
        std::function<void()> make;
        std::function<bool(const AccessOptions&)> expected;
    } changes[] = {
        {"a switch on", [&] { store.setInt(AccessOptions::ColourSafeKey, 1); },
         [](const AccessOptions& options) { return options.colourSafe; }},
        {"a locked choice", [&] { store.setInt(AccessOptions::CardFaceKey, 2); },
         [](const AccessOptions& options) { return options.cardFace == 0; }},
        {"its item unlocked", [&] { store.setString(AccessOptions::CardFacesUnlockKey, "01"); },
         [](const AccessOptions& options) { return options.cardFace == 2; }},
        {"a switch deleted", [&] { store.deleteKey(AccessOptions::ColourSafeKey); },
         [](const AccessOptions& options) { return !options.colourSafe && options.cardFace == 2; }},
        {"a file opened", [&] { store.open(folder / "settings.sqlite3"); },
         [](const AccessOptions& options) { return options == AccessOptions{}; }},
        {"a switch on in the file", [&] { store.setInt(AccessOptions::OneToGoKey, 1); },
         [](const AccessOptions& options) { return options.oneToGo; }},
        {"the file closed", [&] { store.close(); },
         [](const AccessOptions& options) { return options == AccessOptions{}; }},
        {"the file opened again", [&] { store.open(folder / "settings.sqlite3"); },
         [](const AccessOptions& options) { return options.oneToGo; }},
    };
    for (const auto& entry : changes) {
        SCOPED_TRACE(entry.change);
        AccessOptions::Current(); // read before the change
        entry.make();
        // Load reads the store afresh, so equality shows that Current is not stale. The line after
        // it also checks the value itself, in case both were wrong in the same way.
        EXPECT_EQ(AccessOptions::Current(), AccessOptions::Load());
        EXPECT_TRUE(entry.expected(AccessOptions::Current()));
    }
}

// The balls have no update of their own: the card look switches every ball already on the strip.
TEST_F(Accessibility, EveryBallOnTheStripSwitchesWithTheColourSafeOption) {
    open(Gametype::DualCardHard, 3);
    ASSERT_TRUE(runUntil([this] { return called() >= 4; }));
    // Recognises the balls by the name of their background sprite, which the colour-safe ones
    // begin with "ball_safe_".
    const auto safeBalls = [this] {
        std::size_t safe = 0;
        for (const auto& ball : game().spawnedBalls)
            safe += ball->findChild("Background")
                        ->getComponent<engine::Image>()
                        ->sprite->name.starts_with("ball_safe_");
        return safe;
    };
    ASSERT_EQ(safeBalls(), 0u);
    SettingsStore::instance().setInt(AccessOptions::ColourSafeKey, 1);
    // One frame must be enough, for balls that were spawned before the option changed.
    engine.runFrame(frame);
    EXPECT_EQ(safeBalls(), game().spawnedBalls.size());
    SettingsStore::instance().setInt(AccessOptions::ColourSafeKey, 0);
    engine.runFrame(frame);
    EXPECT_EQ(safeBalls(), 0u);
}

TEST_F(Accessibility, EveryCalledBallShowsItsLetterInEveryMode) {
    for (Gametype mode : {Gametype::SingleCardEasy, Gametype::SingleCardHard, Gametype::DualCardEasy,
                          Gametype::DualCardHard}) {
        for (bool colourSafe : {false, true}) {
            SettingsStore::instance().setInt(AccessOptions::ColourSafeKey, colourSafe ? 1 : 0);
            // The option is set before the game loads, so these balls are made with it; the test
            // above covers balls that are already there.
            open(mode, 3);
            ASSERT_TRUE(runUntil([this] { return called() >= 3; }));
            engine.runFrame(frame);
            const auto& balls = game().spawnedBalls;
            // Three calls must have left three balls, so none has been taken off the strip yet and
            // each is checked.
            ASSERT_EQ(balls.size(), 3u);
            for (const auto& ball : balls) {
                const int number = ball->getComponent<NumberValues>()->value;
                const auto letter = CellTypeOfNumber(number, mode);
                // Stops here if the number has no letter in this mode, because the optional is
                // dereferenced below.
                ASSERT_TRUE(letter);
                EXPECT_EQ(ball->findChild("Number")->getComponent<engine::Text>()->text,
                          std::to_string(number));
                // The letter type counts from 0 in the order of the word, so it can index it: 0 is
                // B and 4 is O.
                EXPECT_EQ(ball->findChild("Letter")->getComponent<engine::Text>()->text,
                          std::string(1, "BINGO"[static_cast<int>(*letter)]));
                const std::string background =
                    ball->findChild("Background")->getComponent<engine::Image>()->sprite->name;
                EXPECT_EQ(background.starts_with("ball_safe_"), colourSafe) << background;
            }
        }
    }
}

TEST_F(Accessibility, ColourSafeMarksDifferByShapeAndTheHeaderTakesThePalette) {
    SettingsStore::instance().setInt(AccessOptions::ColourSafeKey, 1);
    open(Gametype::SingleCardEasy);
    runFor(1);
    const CellData& first = cell(0, 0, 0);
    EXPECT_EQ(first.occupiedImg->name, "daub_safe");
    EXPECT_EQ(first.occupiedStarImg->name, "mark_powerup_safe");
    // The power-up mark and the golden star must stay two different shapes under this option too.
    EXPECT_NE(first.occupiedStarImg->name, first.goldenStarImg->name);
    const auto* disc = at("singleBoard/Card/Header/N").getComponent<engine::Image>();
    // The palette follows the order of BINGO: index 2 is N, and index 4 below is O.
    EXPECT_EQ(disc->color, accesspalette::colourSafeLetters[2]);
    EXPECT_EQ(at("BingoCelebration/bingoAnimObj_O").getComponent<engine::Image>()->color,
              accesspalette::colourSafeLetters[4]);

    // Switched off during the game, the standard look comes back at once.
    SettingsStore::instance().setInt(AccessOptions::ColourSafeKey, 0);
    engine.runFrame(frame);
    // The same cell and disc as before: the look changes in place, without loading the scene
    // again.
    EXPECT_EQ(first.occupiedImg->name, "daub");
    EXPECT_EQ(disc->color, accesspalette::standardLetters[2]);
}

TEST_F(Accessibility, LargeNumbersAndHighContrastFitTheCellAndTheClock) {
    open(Gametype::SingleCardHard);
    runFor(1);
    auto* number = cell(0, 1, 1).valueTxt.get();
    auto* clockText = at("TopBar/ClockPill/timerText").getComponent<engine::Text>();
    // The sizes are copied now, because the switches change these same text objects in place.
    const float standardNumber = number->fontSize;
    const float standardClock = clockText->fontSize;
    SettingsStore::instance().setInt(AccessOptions::LargeNumbersKey, 1);
    SettingsStore::instance().setInt(AccessOptions::HighContrastKey, 1);
    engine.runFrame(frame);
    // Asks for clear growth, more than 1.3 times, while the checks below cap it by the width of
    // the cell and of the pill.
    EXPECT_GT(number->fontSize, standardNumber * 1.3f);
    EXPECT_GT(clockText->fontSize, standardClock * 1.3f);
    // Two digits of a bold font are about 1.4 em wide: they still fit the cell, as "00:00" fits the pill.
    EXPECT_LT(number->fontSize * 1.4f, number->object().rect().sizeDelta.x);
    EXPECT_LT(clockText->fontSize * 3.5f, clockText->object().rect().sizeDelta.x);
    EXPECT_EQ(number->color, accesspalette::highContrastNumber);
    EXPECT_EQ(clockText->color, accesspalette::highContrastClock);
    EXPECT_EQ(cell(0, 1, 1).buttonImg->color, accesspalette::highContrastDaubTint);
    // The header letters turn black or white by their disc, with no outline: black on red.
    const auto* letterI = at("singleBoard/Card/Header/I/Letter").getComponent<engine::Text>();
    EXPECT_EQ(letterI->color, accesspalette::black);
    EXPECT_EQ(letterI->outline, 0);
}

// The chime and the pulse come exactly with the calls whose number stands undaubed on a card in
// play, and only with their switches on.
TEST_F(Accessibility, ChimeAndPulseComeExactlyWithACalledNumberOnACard) {
    struct Case {
        const char* name;
        Gametype mode;
        bool chime, pulse, sound, vibration;
    };
    // Each cue needs two switches: the chime its own option and Sound, the pulse its own option
    // and Vibration. The cases turn off one general switch at a time and then both options, so a
    // cue that ignores one of them is caught.
    const std::vector<Case> cases{
        {"single card, all on", Gametype::SingleCardEasy, true, true, true, true},
        {"two cards, all on", Gametype::DualCardEasy, true, true, true, true},
        {"sound off", Gametype::SingleCardHard, true, true, false, true},
        {"vibration off", Gametype::DualCardHard, true, true, true, false},
        {"both options off", Gametype::SingleCardEasy, false, false, true, true},
    };
    for (const Case& test : cases) {
        SettingsStore::instance().setInt(AccessOptions::CalledChimeKey, test.chime);
        SettingsStore::instance().setInt(AccessOptions::CalledPulseKey, test.pulse);
        SettingsStore::instance().setInt("Sound", test.sound);
        SettingsStore::instance().setInt("Vibration", test.vibration);
        open(test.mode, 5);
        ASSERT_TRUE(runUntil([this] { return called() >= 1; }));
        // The countdown's end calls the first ball after the frame's updates: its cue comes in the
        // next frame.
        engine.runFrame(frame);
        int onCardCalls = 0;
        for (int call = 0; call < 12; ++call) {
            // The counts keep growing over all cases, so each call is judged by the difference it
            // makes.
            const int chimesBefore = chimes();
            const int pulsesBefore = engine::Haptics::pulseCount();
            runToNextCall();
            const int number = game().currentNumber;
            // Nothing is daubed during this test, so an open cell after the call was open when the
            // call came. A number that stands on both cards of a dual game still gives one chime
            // and one pulse.
            const bool onCard =
                IsDualMode(test.mode) ? openOn(1, number) || openOn(2, number) : openOn(0, number);
            onCardCalls += onCard;
            EXPECT_EQ(chimes() - chimesBefore, onCard && test.chime && test.sound ? 1 : 0)
                << test.name << " " << number;
            EXPECT_EQ(engine::Haptics::pulseCount() - pulsesBefore,
                      onCard && test.pulse && test.vibration ? 1 : 0)
                << test.name << " " << number;
        }
        // Guards the test itself: if all twelve calls were on a card, or none, half of the rule
        // would pass without being tried.
        EXPECT_GT(onCardCalls, 0) << test.name << ": the seed must call numbers on the card";
        EXPECT_LT(onCardCalls, 12) << test.name << ": and numbers not on it";
    }
}

// The cue reads the called number's own cell: with the marks made lopsided (a cell daubed while
// its mirror across the diagonal is not), reading the cells by the wrong index would chime on a
// daubed number and stay silent on an open one.
TEST_F(Accessibility, ChimeAndPulseReadTheCalledNumbersOwnCell) {
    SettingsStore::instance().setInt(AccessOptions::CalledChimeKey, 1);
    SettingsStore::instance().setInt(AccessOptions::CalledPulseKey, 1);
    SettingsStore::instance().setInt("Sound", 1);
    SettingsStore::instance().setInt("Vibration", 1);
    open(Gametype::SingleCardEasy, 5);
    ASSERT_TRUE(runUntil([this] { return called() >= 1; }));
    engine.runFrame(frame);
    int checked = 0;
    for (int call = 0; call < 40 && checked < 6; ++call) {
        // Looks ahead: after three calls the list has three numbers, and index 3 of the drawn
        // order is the fourth. The marks have to be in place before that number is called.
        const int next = game().boardValues.at(game().newValues.size());
        std::optional<std::pair<int, int>> at;
        // Finds the cell of the coming number. Cells with equal row and column are left out, since
        // there the mirror is the cell itself and the two could not be marked differently.
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                if (row != column && cell(0, row, column).value == next)
                    at = std::pair{row, column};
        // Not on the card, or on its diagonal: the number is called without a check.
        if (!at) {
            runToNextCall();
            continue;
        }
        const auto [row, column] = *at;
        // Alternates from one checked number to the next, so the open case comes first and both
        // cases occur.
        const bool daubedItself = checked % 2 == 1;
        // For a number at (1, 3) this cell gets one state and (3, 1) the opposite, so reading by
        // the wrong index gives the opposite cue.
        cell(0, row, column).occupied = daubedItself;
        cell(0, column, row).occupied = !daubedItself;
        const int chimesBefore = chimes();
        const int pulsesBefore = engine::Haptics::pulseCount();
        runToNextCall();
        // Confirms that the number looked up in advance is the one that was called; otherwise the
        // marks would belong to another cell.
        ASSERT_EQ(game().currentNumber, next);
        EXPECT_EQ(chimes() - chimesBefore, daubedItself ? 0 : 1) << next;
        EXPECT_EQ(engine::Haptics::pulseCount() - pulsesBefore, daubedItself ? 0 : 1) << next;
        ++checked;
    }
    // Four checks are two open and two daubed cells, so neither case rests on a single call.
    EXPECT_GE(checked, 4) << "the seed must call enough numbers off the card's diagonal";
}

TEST_F(Accessibility, OneToGoGlowsOnTheCompletingCellsOnly) {
    SettingsStore::instance().setInt(AccessOptions::OneToGoKey, 1);
    open(Gametype::SingleCardEasy);
    runFor(1);
    EXPECT_EQ(glowingCells(), Cells{});
    // Marks are set straight on the cells, without daubing, since the numbers have not been
    // called. The free centre is not in the list but counts for the diagonal.
    for (auto [row, column] :
         std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}, {3, 3}, {0, 0}, {4, 4}})
        cell(0, row, column).occupied = true;
    engine.runFrame(frame);
    // Row 3 lacks (3, 4); the main diagonal lacks (1, 1) and (3, 3) is marked: it lacks (1, 1) only.
    EXPECT_EQ(glowingCells(), (Cells{{3, 4}, {1, 1}}));
    SettingsStore::instance().setInt(AccessOptions::OneToGoKey, 0);
    engine.runFrame(frame);
    EXPECT_EQ(glowingCells(), Cells{});
}

// The glowing cells are worked out again only when the marks or the switch changed: marks made
// while the hints were off show once they are on, and every later mark or unmark shows at once.
TEST_F(Accessibility, OneToGoFollowsMarksMadeWhileOffAndEveryChangeAfter) {
    open(Gametype::SingleCardEasy);
    runFor(1);
    // Row 3 does not pass through the free centre, so these four marks leave it exactly one short.
    for (int column = 0; column < 4; ++column)
        cell(0, 3, column).occupied = true;
    engine.runFrame(frame);
    EXPECT_EQ(glowingCells(), Cells{}) << "hints off";
    SettingsStore::instance().setInt(AccessOptions::OneToGoKey, 1);
    engine.runFrame(frame);
    EXPECT_EQ(glowingCells(), (Cells{{3, 4}}));
    // Now (3, 0) and (3, 4) are both open, and neither of them would complete the row alone.
    cell(0, 3, 0).occupied = false;
    engine.runFrame(frame);
    EXPECT_EQ(glowingCells(), Cells{}) << "row 3 lacks two cells";
    cell(0, 3, 0).occupied = true;
    engine.runFrame(frame);
    EXPECT_EQ(glowingCells(), (Cells{{3, 4}}));
    // The last cell completes the row, so there is nothing left in it to hint at and the glow must
    // go.
    cell(0, 3, 4).occupied = true;
    engine.runFrame(frame);
    EXPECT_EQ(glowingCells(), Cells{}) << "row 3 complete";
}

// On from a fresh install (the hint switches all off): the badge carries the number.
TEST_F(Accessibility, TheTabOfTheCardOutOfViewShowsABadgeForTheLatestNumber) {
    open(Gametype::DualCardEasy, 5);
    ASSERT_TRUE(runUntil([this] { return called() >= 1; }));
    const char* badge2 = "dualBoard/CardTabs/card2_Btn/Badge";
    const char* badge1 = "dualBoard/CardTabs/card1_Btn/Badge";
    bool sawBadge = false;
    for (int call = 0; call < 15; ++call) {
        engine.runFrame(frame);
        const int number = game().currentNumber;
        // The badge belongs to the card that is out of view, and shows only while the latest
        // number is still open there.
        EXPECT_EQ(at(badge2).activeSelf(), openOn(2, number)) << number;
        EXPECT_FALSE(at(badge1).activeSelf()) << "card 1 is in view";
        if (openOn(2, number)) {
            sawBadge = true;
            EXPECT_EQ(at(badge2).find("Number")->getComponent<engine::Text>()->text, std::to_string(number));
            // Looking at card 2 swaps the roles: its own badge goes, and the badge of card 1 now
            // follows the same number.
            tap("dualBoard/CardTabs/card2_Btn");
            runFor(0.4);
            EXPECT_FALSE(at(badge2).activeSelf()) << "card 2 is in view now";
            EXPECT_EQ(at(badge1).activeSelf(), openOn(1, number));
            // Back to card 1, because each round begins with the check that card 1 is in view.
            tap("dualBoard/CardTabs/card1_Btn");
            runFor(0.4);
        }
        runToNextCall();
    }
    // Without a number on card 2 in these calls, the badge's text and the change of cards would
    // have gone unchecked.
    EXPECT_TRUE(sawBadge);
}

TEST_F(Accessibility, KeysDaubClaimAndPauseAndTheRingShowsOnlyAfterAKey) {
    open(Gametype::SingleCardEasy, 5);
    ASSERT_TRUE(runUntil([this] { return called() >= 1; }));
    EXPECT_FALSE(shown("FocusRing"));
    key(engine::Key::Right); // the first key shows the focus on the first cell
    EXPECT_TRUE(shown("FocusRing"));
    EXPECT_EQ(keys().focused(), cell(0, 0, 0).button.get());
    // Walks to the latest number and daubs it with Enter.
    std::pair<int, int> target{-1, -1};
    // Waits for a call that is on the card and whose ball timer is running. Numbers that are not
    // on it pass by, hence the longer limit of 60 seconds.
    ASSERT_TRUE(runUntil(
        [&] {
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 5; ++column)
                    if (cell(0, row, column).value == game().currentNumber && game().ballTimerStart)
                        target = {row, column};
            return target.first >= 0;
        },
        60));
    // The focus is on the first cell, so the number of presses equals the row and then the column:
    // (3, 1) takes three times down and once right.
    for (int i = 0; i < target.first; ++i)
        key(engine::Key::Down);
    for (int i = 0; i < target.second; ++i)
        key(engine::Key::Right);
    EXPECT_EQ(keys().focused(), cell(0, target.first, target.second).button.get());
    // Space presses the focused cell here; the game played through the automation driver does the
    // same with Enter.
    key(engine::Key::Space);
    EXPECT_TRUE(cell(0, target.first, target.second).occupied);
    // The cell held the current number, so the daub must not be counted as a wrong one.
    EXPECT_EQ(game().wrongDaubCount, 0);
    // The ring is a separate object, so its place is compared with the cell it should surround.
    EXPECT_EQ(at("FocusRing").worldRect().center(),
              cell(0, target.first, target.second).button->worldRect().center());

    key(engine::Key::B); // nothing complete: a wrong claim
    EXPECT_EQ(game().wrongBingoCount, 1);
    key(engine::Key::P);
    EXPECT_TRUE(shown("pausePanel"));
    // This flag goes off with the pause and comes on again with Resume below.
    EXPECT_FALSE(game().startNumber);
    runFor(0.5);
    EXPECT_EQ(keys().focused(), &at("pausePanel/pausePage/ResumeBtn")) << "the focus moves to the open panel";
    key(engine::Key::Enter);
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_TRUE(game().startNumber);
    // Escape stays the back key: it pauses.
    engine.pushInput({engine::InputEvent::Kind::Back, {}});
    engine.runFrame(frame);
    EXPECT_TRUE(shown("pausePanel"));
    // A tap hides the ring again.
    tap("pausePanel/pausePage/ResumeBtn");
    EXPECT_FALSE(shown("FocusRing"));
}

// On the menu the arrows follow its rows and columns: down from a mode tile reaches PLAY, and an
// arrow towards nothing (left from the top-left tile) keeps the focus where it is.
TEST_F(Accessibility, TheMenusArrowsFollowItsRowsAndColumns) {
    SettingsStore::instance().setInt("RatePopup", 1);
    engine.loadScene(1);
    runFor(1.5);
    // An empty name when nothing is focused lets the comparison fail with a readable message and
    // not on a null pointer.
    auto focusedName = [&] { return keys().focused() ? keys().focused()->name() : std::string(); };
    // One unbroken walk: each key starts from where the one before it ended, so the order matters.
    // The four modes form a square, single cards above dual ones and easy to the left of hard,
    // with PLAY below both columns.
    const std::array<std::pair<engine::Key, const char*>, 8> walk{{{engine::Key::Down, "playBtn"},
                                                                   {engine::Key::Up, "DualCardEasy"},
                                                                   {engine::Key::Up, "SingleCardEasy"},
                                                                   {engine::Key::Left, "SingleCardEasy"},
                                                                   {engine::Key::Right, "SingleCardHard"},
                                                                   {engine::Key::Down, "DualCardHard"},
                                                                   {engine::Key::Down, "playBtn"},
                                                                   {engine::Key::Down, "bonusStoreButton"}}};
    for (const auto& [pressed, expected] : walk) {
        key(pressed);
        EXPECT_EQ(focusedName(), expected);
    }
}

TEST_F(Accessibility, TabSwitchesCardsAndTheFocusFollows) {
    open(Gametype::DualCardHard, 5);
    ASSERT_TRUE(runUntil([this] { return called() >= 1; }));
    // The first key only makes the focus appear, on the first cell of card 1; it does not move
    // down.
    key(engine::Key::Down);
    EXPECT_EQ(keys().focused(), cell(1, 0, 0).button.get());
    key(engine::Key::Tab);
    runFor(0.5);
    EXPECT_TRUE(game().atSecondBoard);
    // The focus must not stay on a cell of the card that has gone out of view.
    EXPECT_EQ(keys().focused(), cell(2, 0, 0).button.get());
    key(engine::Key::Tab);
    runFor(0.5);
    EXPECT_TRUE(game().atFirstBoard);
}

// A whole game played with the automation driver's keys alone: every called number on the card is
// walked to and daubed, every complete line claimed with B, and the game runs to its game over.
TEST_F(Accessibility, AWholeGameByKeyboardThroughTheAutomationDriver) {
    std::ostringstream answers;
    // The driver advances the game through the callback it is given, by one frame at a time, as
    // the other helpers do.
    engine::ScriptDriver driver(engine, {[this](double step) { engine.runFrame(step); }, {}}, frame);
    // Passes script lines to the driver, where a result of 0 means that all went well. A failed
    // ASSERT here leaves only the lambda, and the answers so far are printed with it.
    auto send = [&](const std::string& lines) {
        std::istringstream script(lines);
        ASSERT_EQ(driver.run(script, answers), 0) << answers.str();
    };
    open(Gametype::SingleCardEasy, 9);
    ASSERT_TRUE(runUntil([this] { return called() >= 1; }));
    clock().totalTime = 1000; // room for every ball
    // Only shows the focus, so the walk below starts from (0, 0).
    send("key down\n");
    std::pair<int, int> focus{0, 0};
    // Moves the focus to a cell by single arrow keys and finds out after each key where it went.
    auto walkTo = [&](int row, int column) {
        // The walk goes cell by cell and re-reads where it is: the free centre takes no focus.
        for (int steps = 0; focus != std::pair{row, column}; ++steps) {
            // The farthest cells are eight steps apart, so twelve leave room for a way round the
            // centre and still end a walk that goes in circles.
            ASSERT_LT(steps, 12) << "the walk to (" << row << ", " << column << ") is lost at ("
                                 << focus.first << ", " << focus.second << ")";
            // Along the row first, then along the column; the arrows jump over the free centre,
            // so the centre's row and column are crossed the other way round.
            const bool rowFirst = focus.second != column && !(focus.first == 2 && column == 2);
            const char* step = rowFirst             ? (focus.second < column ? "key right\n" : "key left\n")
                               : focus.first != row ? (focus.first < row ? "key down\n" : "key up\n")
                                                    : (focus.second < column ? "key right\n" : "key left\n");
            send(step);
            // The place is read back by comparing the focused object with the button of each cell.
            // Counting the keys would go wrong at the jump over the centre.
            const Object* now = keys().focused();
            bool found = false;
            for (int r = 0; r < 5 && !found; ++r)
                for (int c = 0; c < 5 && !found; ++c)
                    if (cell(0, r, c).button.get() == now) {
                        focus = {r, c};
                        found = true;
                    }
            ASSERT_TRUE(found) << "the focus left the card";
        }
    };
    int daubs = 0;
    // Each round plays half a second or more, so the bound of 1000 rounds ends a game that does
    // not reach its game over.
    for (int guard = 0; guard < 1000 && !shown("gameOverPanel"); ++guard) {
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column) {
                const CellData& target = cell(0, row, column);
                const auto& calledNumbers = game().newValues;
                // Skips cells that are daubed and numbers not called yet. Only called numbers are
                // daubed, which is why the count of wrong daubs must be 0 at the end.
                if (target.occupied || std::find(calledNumbers.begin(), calledNumbers.end(), target.value) ==
                                           calledNumbers.end())
                    continue;
                walkTo(row, column);
                send("key enter\n");
                ASSERT_TRUE(target.occupied);
                ++daubs;
                const int before = game().bingoCount;
                send("key b\n");
                // B is pressed after each daub, whether or not a line is complete. A claim that
                // does not raise the bingo count must be found among the wrong claims.
                if (game().bingoCount == before) {
                    EXPECT_GT(game().wrongBingoCount, 0);
                }
            }
        // Lets game time pass so that the next numbers are called; a round may find none, or more
        // than one, to daub.
        send("advance 0.5\n");
    }
    EXPECT_TRUE(shown("gameOverPanel"));
    EXPECT_EQ(game().wrongDaubCount, 0);
    // The card has 25 cells, and the free centre needs no daub.
    EXPECT_GE(daubs, 24) << "a blackout by keyboard";
    EXPECT_GT(game().bingoCount, 0);
}

} // namespace

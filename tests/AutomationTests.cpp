/*
 * Drives a small scene through text scripts and checks the JSON that comes back. The fixture
 * builds the scene once per test; run() feeds a script to the driver through string streams and
 * parses its output, so a test finds an answer by the position of its command. Frames run inside
 * run(), through the step hook the driver was given. The settings store, the clock override and
 * the log outlive the fixture, so tests that touch them clean up afterwards or drain them first.
 */
#include "platform/automation/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace engine;

namespace {

// A scene with a button, a label, a hidden panel and a backdrop that covers a second button.
class AutomationTest : public ::testing::Test {
protected:
    // The step of 1/60 second fixes the frame counts that the tests expect: "advance 0.5" is 30
    // frames.
    AutomationTest()
        : driver_(engine_, {[this](double step) { engine_.runFrame(step); }, nullptr}, 1.0 / 60) {
        Object& root = engine_.sceneRoot();
        Object& play = root.createChild("Play");
        play.rect().sizeDelta = {300, 120};
        play.addComponent<Image>();
        play.addComponent<Button>().addClickHandler([this] { ++clicks_; });
        Object& label = play.createChild("Label");
        label.addComponent<Text>().text = "Play";
        Object& hidden = root.createChild("Hidden");
        hidden.addComponent<Image>();
        hidden.setActive(false);
        Object& covered = root.createChild("Covered");
        covered.setAnchoredPosition({0, 500});
        covered.addComponent<Image>();
        covered.addComponent<Button>();
        // Being a later sibling at the same position puts the backdrop in front of Covered. It has
        // an image but no button, which is enough to block a tap.
        Object& backdrop = root.createChild("Backdrop");
        backdrop.setAnchoredPosition({0, 500});
        backdrop.rect().sizeDelta = {400, 400};
        backdrop.addComponent<Image>();
    }

    // Runs a script and returns the answers, one JSON object a line.
    std::vector<nlohmann::json> run(const std::string& script, int& exitCode) {
        std::istringstream input(script);
        std::ostringstream output;
        exitCode = driver_.run(input, output);
        std::vector<nlohmann::json> answers;
        std::istringstream lines(output.str());
        // The last newline yields no extra empty line here. An empty or partial line would make
        // parse() throw and fail the test, so this also checks that every answer fits on one line.
        for (std::string line; std::getline(lines, line);)
            answers.push_back(nlohmann::json::parse(line));
        return answers;
    }

    // The engine must stay declared before the driver: the driver is constructed with a reference
    // to it, and members are destroyed in reverse order.
    Engine engine_;
    ScriptDriver driver_;
    int clicks_ = 0;
};

} // namespace

TEST_F(AutomationTest, CommandsAnswerOneJsonObjectEach) {
    // Starting at -1 means that the 0 expected below must have come from the run.
    int exitCode = -1;
    // Blank lines (of any white space) and comments are skipped.
    auto answers =
        run("# a comment\n\n \v\f\r\nadvance 0.5\nframes 3\ntap Play\ntree Play\nset Score 42\nget Score\n"
            "set-string Name  two  words\nget Name\ndate 2027-01-31\nlog\n",
            exitCode);
    EXPECT_EQ(exitCode, 0);
    // The comment and the blank lines give no answer, so the ten commands take indexes 0 to 9:
    // "get Score" is the sixth and answers at 5.
    ASSERT_EQ(answers.size(), 10u);
    for (const auto& answer : answers)
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(answers[0]["frame"], 30);
    // The count carries on from the command before: 30 + 3.
    EXPECT_EQ(answers[1]["frame"], 33);
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(answers[3]["tree"]["children"][0]["text"], "Play");
    EXPECT_EQ(answers[3]["tree"]["rect"]["width"], 300);
    EXPECT_EQ(answers[5]["int"], 42);
    // The two spaces before the value are dropped, but the two inside it are kept.
    EXPECT_EQ(answers[7]["string"], "two  words");
    EXPECT_EQ(answers[8]["date"], "2027-01-31");
    EXPECT_EQ(Clock::today(), "2027-01-31");
    // The override and both keys would otherwise be visible to tests that run later in this
    // process.
    Clock::setDateOverride(std::nullopt);
    SettingsStore::instance().deleteKey("Score");
    SettingsStore::instance().deleteKey("Name");
}

TEST_F(AutomationTest, ATapOnARowBuiltThisFrameLandsWhereTheTreeShowsTheTile) {
    // Two tiles just made under a layout group: they stand on top of each other until it is settled.
    Object& row = engine_.sceneRoot().createChild("Row");
    row.setAnchoredPosition({0, -600});
    row.rect().sizeDelta = {400, 100};
    row.addComponent<HorizontalLayoutGroup>().spacing = 20;
    int firstClicks = 0, secondClicks = 0;
    for (auto [name, clicks] : {std::pair{"First", &firstClicks}, std::pair{"Second", &secondClicks}}) {
        Object& tile = row.createChild(name);
        tile.rect().sizeDelta = {100, 100};
        tile.addComponent<Image>();
        // The pointer is captured by value because the loop variables are gone by the time a tap
        // calls the handler; the counters themselves live until the test ends.
        tile.addComponent<Button>().addClickHandler([clicks] { ++*clicks; });
    }

    int exitCode = -1;
    // No frame runs between building the row and this script. If the tap used the unsettled
    // positions, Second, the later sibling, would lie over First.
    auto answers = run("tap First\ntree Row\ntap Second\n", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[0]["ok"].get<bool>()) << answers[0].dump();
    EXPECT_EQ(firstClicks, 1);
    const auto& tiles = answers[1]["tree"]["children"];
    // The tiles are 100 wide, so First ends at x + 100; the spacing of 20 leaves a gap that makes
    // the strict comparison hold.
    EXPECT_LT(tiles[0]["rect"]["x"].get<float>() + 100, tiles[1]["rect"]["x"].get<float>());
    EXPECT_EQ(secondClicks, 1);
}

TEST_F(AutomationTest, LogLinesWithBytesThatAreNotUtf8ComeBackEscaped) {
    int exitCode = -1;
    Log::takeNewLines();
    // A lone 0xE9 followed by a full stop is not valid UTF-8, and nlohmann's dump() throws on such
    // bytes by default. The answer therefore has to carry the four characters \xe9 instead of the
    // byte.
    Log::warning("Cannot read '/data/caf\xe9.json'");
    auto answers = run("log\n", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["lines"].back()["text"], "Cannot read '/data/caf\\xe9.json'");
}

TEST_F(AutomationTest, BadLinesNameTheLineAndTheReasonAndEndTheRun) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The reasons are matched as substrings, so they may leave out the rest of the message. Some
    // pairs separate two checks on one argument: "soon" is no number, while -1 is a number out of
    // range.
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"advance soon", "SECONDS must be a number, not 'soon'"},
        {"advance -1", "SECONDS must be between 0 and 86400"},
        {"frames", "usage: frames N"},
        {"tap Nowhere", "no object 'Nowhere'"},
        {"tap Hidden", "object 'Hidden' is hidden"},
        {"tap Covered", "object 'Covered' is covered by 'Backdrop'"},
        {"key home", "unknown key 'home'"},
        {"app away", "usage: app background|foreground"},
        {"set Score many", "INT must be a number, not 'many'"},
        {"date 2027-02-30", "is not a date of the form YYYY-MM-DD"},
        {"inspect Nothing", "no live component named 'Nothing'"},
        {"scene 9", "there is no scene with build index 9"},
        {"screenshot /tmp/x.png", "could not write the screenshot"},
        {"set-string Name caf\xe9", "the line is not UTF-8"},
        {"tap \xff", "the line is not UTF-8"},
    };
    // One driver serves every case, so line counting has to start afresh with each run for the bad
    // line to be 2 every time.
    for (const Case& bad : cases) {
        int exitCode = 0;
        auto answers = run(std::string("frames 1\n") + bad.line + "\nframes 1\n", exitCode);
        EXPECT_EQ(exitCode, 1) << bad.line;
        // Three commands go in and two answers come out: the good first line and the error. The
        // last "frames 1" must not run.
        ASSERT_EQ(answers.size(), 2u) << bad.line << ": the run stops at the bad line";
        EXPECT_FALSE(answers[1]["ok"].get<bool>());
        EXPECT_EQ(answers[1]["line"], 2);
        EXPECT_NE(answers[1]["error"].get<std::string>().find(bad.reason), std::string::npos)
            << bad.line << " -> " << answers[1]["error"];
    }
}

TEST_F(AutomationTest, AppBackgroundAndForegroundAreTripsAwayAndFocusIsNot) {
    int exitCode = -1;
    auto answers =
        run("focus lost\napp background\napp background\nfocus gained\napp foreground\n", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[1]["background"], true);
    // A second "app background" is accepted and leaves the state as it was.
    EXPECT_EQ(answers[2]["background"], true);
    EXPECT_EQ(answers[4]["background"], false);
    // Five commands have moved the engine on by five frames in total.
    EXPECT_EQ(answers[4]["frame"], 5);
    EXPECT_FALSE(engine_.inBackground());
}

// The privacy page, played through the game binary: the consent answer given again changes what
// leaves the device, and "Delete my data" starts the game over as on its first launch.
#include "tests/support/GameProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;

namespace {

class GameProcess : public testsupport::GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& arguments)
        : testsupport::GameProcess(BINGO_GAME_BINARY, arguments) {}

    bool shown(std::string_view path) {
        const json answer = send("tree " + std::string(path));
        return answer.value("ok", false) && answer.at("tree").value("visible", false);
    }
    json tap(std::string_view path) {
        const json answer = send("tap " + std::string(path));
        EXPECT_TRUE(answer.value("ok", false)) << path << " " << answer.dump();
        send("advance 0.5");
        return answer;
    }
    // Whether a button with this path (or path ending) takes taps now; asks nothing that could fail.
    bool offers(std::string_view tail) {
        const json listed = send("buttons");
        for (const json& button : listed.at("buttons"))
            if (button.at("path").get<std::string>().ends_with(tail))
                return true;
        return false;
    }
    std::string text(std::string_view key) { return send("get " + std::string(key)).value("string", ""); }
    bool has(std::string_view key) { return send("get " + std::string(key)).value("exists", false); }
    int number(std::string_view key) { return send("get " + std::string(key)).value("int", 0); }
    std::size_t queued() { return send("events").at("events").size(); }
};

// A collector on loopback that accepts every upload and keeps the event names.
class NameCollector {
public:
    NameCollector() {
        server.routes().Post("/collect",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 const json body = json::parse(request.body);
                                 std::lock_guard lock(mutex);
                                 for (const auto& event : body.at("events"))
                                     names.push_back(event.at("name").get<std::string>());
                                 response.set_content("{}", "application/json");
                             });
        server.start();
        while (!server.routes().is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<std::string> received() const {
        std::lock_guard lock(mutex);
        return names;
    }
    std::string url() const { return server.url("/collect"); }

private:
    mutable std::mutex mutex;
    std::vector<std::string> names;
    testsupport::LoopbackServer server;
};

// Gives the game's uploads time to arrive: frames with a little real time between them.
void settle(GameProcess& game) {
    for (int i = 0; i < 10; ++i) {
        game.send("advance 0.1");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The device's locale names a country: the house consent provider reads it from LANG.
class InRegion {
public:
    explicit InRegion(const char* locale) {
        if (const char* old = std::getenv("LANG"))
            previous_ = old;
        setenv("LANG", locale, 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    ~InRegion() {
        if (previous_)
            setenv("LANG", previous_->c_str(), 1);
        else
            unsetenv("LANG");
    }

private:
    std::optional<std::string> previous_;
};

} // namespace

// In a consent region nothing is uploaded before the answer, nothing after a refusal (the events
// are dropped, not kept), and everything from the moment the player agrees on the privacy page.
TEST(PrivacyPage, TheConsentAnswerDecidesWhatIsUploaded) {
    InRegion germany("de_DE.UTF-8");
    NameCollector collector;
    testsupport::ScratchFolder folder;
    GameProcess game({"--data-dir", folder.path().string(), "--analytics-url", collector.url()});
    game.send("set howtoplay 1");
    game.send("set RatePopup 1");
    game.send("advance 1");
    ASSERT_TRUE(game.offers("HouseConsentForm/Panel/ConsentButton"));
    settle(game);
    EXPECT_TRUE(collector.received().empty());
    EXPECT_EQ(game.queued(), 1u); // the app-open event waits on the device

    game.tap("HouseConsentForm/Panel/DoNotConsentButton");
    EXPECT_EQ(game.text("consent.choice"), "denied");
    game.send("advance 4");
    game.tap("playBtn");
    settle(game);
    EXPECT_TRUE(collector.received().empty());
    EXPECT_EQ(game.queued(), 0u);

    // The player changes their mind on the privacy page.
    game.send("scene 1");
    game.send("advance 1");
    game.tap("PrivacyBtn");
    EXPECT_EQ(game.inspect("PrivacyPage").at("answer"), "You declined: no play data leaves this device.");
    game.tap("ConsentAgainBtn");
    ASSERT_TRUE(game.offers("HouseConsentForm/Panel/ConsentButton"));
    game.tap("HouseConsentForm/Panel/ConsentButton");
    EXPECT_EQ(game.text("consent.choice"), "granted");
    EXPECT_EQ(game.inspect("PrivacyPage").at("answer"), "You agreed to the use of your data.");
    game.tap("PrivacyCloseBtn");
    game.tap("playBtn");
    settle(game);
    EXPECT_EQ(collector.received(), std::vector<std::string>{"Bingo_Game_Start_2"});

    // And withdraws it again: from then on nothing more leaves.
    game.send("scene 1");
    game.send("advance 1");
    game.tap("PrivacyBtn");
    game.tap("ConsentAgainBtn");
    game.tap("HouseConsentForm/Panel/DoNotConsentButton");
    game.tap("PrivacyCloseBtn");
    game.tap("playBtn");
    settle(game);
    EXPECT_EQ(collector.received(), std::vector<std::string>{"Bingo_Game_Start_2"});
    EXPECT_EQ(game.queued(), 0u);
}

// Outside the consent regions the page says so, and uploads go on as before.
TEST(PrivacyPage, OutsideAConsentRegionUploadsGoOn) {
    InRegion unitedStates("en_US.UTF-8");
    NameCollector collector;
    testsupport::ScratchFolder folder;
    GameProcess game({"--data-dir", folder.path().string(), "--analytics-url", collector.url()});
    game.send("set howtoplay 1");
    game.send("advance 4");
    EXPECT_FALSE(game.offers("HouseConsentForm/Panel/ConsentButton"));
    game.tap("PrivacyBtn");
    game.tap("ConsentAgainBtn");
    EXPECT_FALSE(game.offers("HouseConsentForm/Panel/ConsentButton"));
    EXPECT_EQ(game.inspect("PrivacyPage").at("answer"), "No consent is needed in your region.");
    game.tap("PrivacyCloseBtn");
    game.tap("playBtn");
    settle(game);
    // In either order: the app-open event is logged from the analytics client's worker thread.
    std::vector<std::string> received = collector.received();
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<std::string>{"Bingo_Game_Start_1", "app_open"}));
}

// "Delete my data" asks first; confirmed, it erases every file of player data in the data folder
// (damaged copies too) and nothing else, and the game starts over as on its first launch.
TEST(PrivacyPage, DeleteMyDataStartsOverAsAFirstLaunch) {
    InRegion unitedStates("en_US.UTF-8");
    testsupport::ScratchFolder folder;
    const std::vector<std::string> arguments{"--data-dir", folder.path().string(), "--seed", "4"};
    {
        // A played game on record, best scores, a changed switch; then a game in play, killed.
        GameProcess first(arguments);
        first.send("set howtoplay 1");
        first.send("set RatePopup 1");
        first.send("set Sound 0");
        first.send("advance 4");
        first.tap("playBtn");
        first.send("advance 8");
        first.send("key back");
        first.tap("EndNowBtn");
        first.tap("EndNow_EndBtn");
        first.send("advance 6");
        first.tap("HouseAdverts/Interstitial/CloseButton");
        first.send("advance 1.5");
        first.tap("submitBtn");
        first.send("advance 1");
        first.tap("playBtn");
        first.send("advance 9");
        EXPECT_EQ(first.number("GameCount"), 2);
        ASSERT_TRUE(first.killHard());
    }
    std::ofstream(folder / "remote-config.json") << "{\"showAd\":true}\n";
    std::ofstream(folder / "settings.sqlite3.corrupt-2026-12-01-101010") << "old settings\n";
    std::ofstream(folder / "keep-me.txt") << "not the game's\n";

    GameProcess game(arguments);
    game.send("advance 4");
    ASSERT_TRUE(game.shown("resumeOfferPopup"));
    game.tap("DiscardBtn");
    ASSERT_EQ(game.send("records").at("records").size(), 2u);

    game.tap("PrivacyBtn");
    game.tap("DeleteDataBtn");
    ASSERT_TRUE(game.shown("DeleteConfirmDialog"));
    game.tap("CancelDeleteBtn");
    EXPECT_TRUE(game.shown("PrivacyDialog"));
    EXPECT_EQ(game.number("GameCount"), 2); // nothing erased without the confirmation

    game.tap("DeleteDataBtn");
    game.tap("ConfirmDeleteBtn");
    EXPECT_EQ(game.send("advance 4").value("ok", false), true);
    EXPECT_EQ(game.send("buttons").value("scene", -1), 1); // the start-up screen, then the menu
    for (const char* key : {"GameCount", "AllTimeBestScore", "TodayBestScore", "howtoplay", "consent.choice"})
        EXPECT_FALSE(game.has(key)) << key;
    EXPECT_EQ(game.number("Sound"), 1);        // the first launch's default
    EXPECT_EQ(game.number("SessionCount"), 1); // the first menu visit
    EXPECT_TRUE(game.send("records").at("records").empty());
    EXPECT_EQ(game.queued(), 0u) << game.send("events").dump();
    EXPECT_FALSE(game.offers("ResumeBtn"));
    EXPECT_FALSE(std::filesystem::exists(folder / "remote-config.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "saved-game.sqlite3"));
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.sqlite3.corrupt-2026-12-01-101010"));
    EXPECT_TRUE(std::filesystem::exists(folder / "keep-me.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "bingo.log"));

    // The reminders are set up again at once, as on a first launch.
    const json reminders = game.send("notifications").at("notifications");
    ASSERT_EQ(reminders.at("channels").size(), 1u) << reminders.dump();
    EXPECT_EQ(reminders.at("channels")[0].at("id"), "bingo_channel");
    EXPECT_EQ(reminders.at("scheduled").size(), 1u) << reminders.dump();
    EXPECT_FALSE(std::filesystem::exists(folder / "erasing-player-data"));

    // A first launch's Play opens the tutorial.
    game.tap("playBtn");
    EXPECT_TRUE(game.shown("howToPlayObj"));
    EXPECT_EQ(game.finish(), 0);
}

// An erase cut short (the process killed, or the power lost, after its first removal) leaves its
// marker: the next start finishes it before any store opens, and the game is a first launch.
TEST(PrivacyPage, AnEraseCutShortIsFinishedAtTheNextStart) {
    InRegion unitedStates("en_US.UTF-8");
    testsupport::ScratchFolder folder;
    const std::vector<std::string> arguments{"--data-dir", folder.path().string(), "--seed", "4"};
    {
        GameProcess first(arguments);
        first.send("set howtoplay 1");
        first.send("set RatePopup 1");
        first.send("advance 4");
        first.tap("playBtn");
        first.send("advance 8");
        EXPECT_EQ(first.number("GameCount"), 1);
        EXPECT_EQ(first.finish(), 0);
    }
    // What the erase had done when it was cut: its marker written, the saved game removed.
    std::ofstream(folder / "erasing-player-data") << "erasing\n";
    std::filesystem::remove(folder / "saved-game.sqlite3");
    std::ofstream(folder / "keep-me.txt") << "not the game's\n";

    GameProcess game(arguments);
    game.send("advance 4");
    for (const char* key : {"GameCount", "howtoplay"})
        EXPECT_FALSE(game.has(key)) << key;
    EXPECT_EQ(game.number("SessionCount"), 1);
    EXPECT_TRUE(game.send("records").at("records").empty());
    // At most this launch's app_open (logged from the analytics worker, so perhaps not yet).
    EXPECT_LE(game.queued(), 1u);
    EXPECT_EQ(game.send("notifications").at("notifications").at("scheduled").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "erasing-player-data"));
    EXPECT_TRUE(std::filesystem::exists(folder / "keep-me.txt"));
    EXPECT_EQ(game.finish(), 0);
}

// Asked again, the consent answer given stays in force until a new one is given: killed while
// the form is up, the game keeps the refusal (events dropped, no form at the next start), and an
// agreement given before lets nothing more leave while the new answer is awaited.
TEST(PrivacyPage, AConsentAskedAgainKeepsThePreviousAnswerUntilANewOne) {
    InRegion germany("de_DE.UTF-8");
    NameCollector collector;
    testsupport::ScratchFolder folder;
    const std::vector<std::string> arguments{"--data-dir", folder.path().string(), "--analytics-url",
                                             collector.url()};
    {
        GameProcess game(arguments);
        game.send("set howtoplay 1");
        game.send("set RatePopup 1");
        game.send("advance 1");
        game.tap("HouseConsentForm/Panel/DoNotConsentButton");
        game.send("advance 4");
        game.tap("PrivacyBtn");
        game.tap("ConsentAgainBtn");
        ASSERT_TRUE(game.offers("HouseConsentForm/Panel/ConsentButton"));
        EXPECT_EQ(game.text("consent.choice"), "denied");
        ASSERT_TRUE(game.killHard());
    }
    {
        GameProcess game(arguments);
        game.send("advance 1");
        EXPECT_FALSE(game.offers("HouseConsentForm/Panel/ConsentButton"));
        game.send("advance 3");
        game.tap("playBtn");
        settle(game);
        EXPECT_EQ(game.queued(), 0u) << "a refusal drops the events";
        // Now an agreement, then the question once more: the agreement is kept while it is asked.
        game.send("scene 1");
        game.send("advance 1");
        game.tap("PrivacyBtn");
        game.tap("ConsentAgainBtn");
        game.tap("HouseConsentForm/Panel/ConsentButton");
        game.tap("ConsentAgainBtn");
        ASSERT_TRUE(game.offers("HouseConsentForm/Panel/ConsentButton"));
        EXPECT_EQ(game.text("consent.choice"), "granted");
        // After "Delete my data" no answer is stored: while the form asks, nothing is uploaded.
        game.tap("HouseConsentForm/Panel/ConsentButton");
        game.tap("DeleteDataBtn");
        game.tap("ConfirmDeleteBtn");
        const std::size_t before = collector.received().size();
        game.send("advance 1");
        ASSERT_TRUE(game.offers("HouseConsentForm/Panel/ConsentButton"));
        EXPECT_FALSE(game.has("consent.choice"));
        settle(game);
        EXPECT_EQ(collector.received().size(), before);
        EXPECT_EQ(game.finish(), 0);
    }
}

// The privacy page is on the options page too, in the menu and on the pause page: from a game in
// play, deleting the data ends the game and leaves no saved game behind to resume.
TEST(PrivacyPage, TheOptionsPageOpensItInTheMenuAndDuringAGame) {
    InRegion unitedStates("en_US.UTF-8");
    testsupport::ScratchFolder folder;
    GameProcess game({"--data-dir", folder.path().string(), "--seed", "4"});
    game.send("set howtoplay 1");
    game.send("advance 4");
    game.tap("BottomBar/OptionsBtn");
    game.tap("OptionsPrivacyBtn");
    EXPECT_TRUE(game.shown("PrivacyDialog"));
    game.tap("PrivacyCloseBtn");
    game.tap("optionsPage/Body/CloseButton");

    game.tap("playBtn");
    game.send("advance 8");
    game.tap("TopBar/PauseButton");
    game.tap("pausePanel/pausePage/OptionsBtn");
    game.tap("OptionsPrivacyBtn");
    ASSERT_TRUE(game.shown("PrivacyDialog"));
    game.tap("DeleteDataBtn");
    game.tap("ConfirmDeleteBtn");
    EXPECT_EQ(game.send("advance 4").value("ok", false), true);
    EXPECT_EQ(game.send("buttons").value("scene", -1), 1);
    EXPECT_FALSE(game.has("GameCount"));
    EXPECT_FALSE(std::filesystem::exists(folder / "saved-game.sqlite3"));
    EXPECT_FALSE(game.offers("ResumeBtn"));
    EXPECT_EQ(game.finish(), 0);
}

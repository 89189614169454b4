/*
 * Checks the menu's promotion row from raw XML up to the opened link. The plain document tests
 * hand strings to the two parsers, while the fixture tests build the real row against a loopback
 * server, step the engine frame by frame and then read the scene, the log and the record of opened
 * links. A fixture test fills the resource map, calls build() and waits for a feed to settle
 * before it checks the outcome. The log and the link record are shared by the whole process, so
 * the fixture clears them at its start, and tests that rebuild the row in a loop clear again what
 * they compare.
 */
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/system/LinkOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "promo/FeaturedGame.h"
#include "promo/FitInsideParent.h"
#include "promo/MediaList.h"
#include "promo/MoreGames.h"
#include "promo/SocialMedia.h"
#include "promo/WebRequest.h"
#include "promo/XMLFetcher.h"
#include "screens/KeyboardNavigator.h"
#include "screens/authoring/PromoAuthoring.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunFramesUntil.h"
#include "tests/support/ScratchFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Log;
using engine::Object;

namespace {

// A PNG of `width` x `height` opaque pixels, as a server would send it.
std::string pngBytes(int width, int height) {
    // The picture takes a detour through a file: SDL_image saves it by path into a scratch folder
    // and the bytes are read back from there.
    testsupport::ScratchFolder folder;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw std::runtime_error(SDL_GetError());
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 40, 160, 90, 255));
    const auto path = folder / "icon.png";
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    // Freed before the result is looked at, so the throw below does not leak the surface.
    SDL_FreeSurface(surface);
    if (!saved)
        throw std::runtime_error(IMG_GetError());
    // Binary mode keeps the bytes as written; a text-mode read may translate line endings on some
    // platforms and so damage the PNG.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What the loopback server answers at one path.
struct Resource {
    // The defaults describe a good XML answer sent at once, so {200, "<game/>"} is a complete
    // resource and pictures need to name their own content type.
    int status = 200;
    std::string body;
    std::string contentType = "application/xml";
    // Seconds the answer is held back.
    double delay = 0;
};

// Keeps the order in which the log returns its lines, so a test can compare the whole list and
// thereby also prove that no further line of that level was written.
std::vector<std::string> linesAt(Log::Level level) {
    std::vector<std::string> lines;
    for (const Log::Line& line : Log::recentLines())
        if (line.level == level)
            lines.push_back(line.text);
    return lines;
}

// Matches a whole line, not a part of one: the text has to include everything the message carries,
// such as the address at its end.
bool logged(Log::Level level, std::string_view text) {
    const auto lines = linesAt(level);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The menu's cross-promotion row against a loopback server that serves `resources` by path, with
// links recorded rather than opened.
class PromoTest : public ::testing::Test {
protected:
    // Recorded links and log lines outlive a single test, so both are emptied before anything
    // runs, and launching is switched off so that a click leaves a record instead of opening a
    // browser.
    PromoTest() {
        Log::clearRecent();
        engine::LinkOpener::setLaunchEnabled(false);
        engine::LinkOpener::clearRecord();
        // One catch-all route looks the path up when a request comes in. Resources can therefore
        // be added or replaced after the server has started, which the tests with several cases
        // rely on.
        server.routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            const auto found = resources.find(request.path);
            // A path nobody registered answers 404. Tests use this for missing pictures by simply
            // not serving them.
            if (found == resources.end()) {
                response.status = 404;
                return;
            }
            server.stall(found->second.delay);
            response.status = found->second.status;
            response.set_content(found->second.body, found->second.contentType);
        });
        // Valid for both documents and empty in both: the featured game without values logs
        // nothing, the media list logs that it has no entry.
        serve("/quiet.xml", {200, "<game/>"});
    }
    // Leaves no recorded links behind for a test that runs later in the same process.
    ~PromoTest() override { engine::LinkOpener::clearRecord(); }

    // Serving a path a second time replaces its earlier answer.
    void serve(const std::string& path, Resource resource) { resources[path] = std::move(resource); }
    void servePng(const std::string& path, int width, int height, double delay = 0) {
        serve(path, {200, pngBytes(width, height), "image/png", delay});
    }

    // Builds the row with the given document paths ("" for an address that is not set), in place of
    // the one built before, and starts the server the first time.
    Object& build(const std::string& featuredPath, const std::string& mediaPath) {
        // A non-null row also tells that the server is already running. The old row is destroyed
        // at once rather than later, so that it is gone before its successor is built under the
        // same scene root.
        if (row)
            row->destroyImmediate();
        else
            server.start();
        PromoSettings settings;
        // An empty path has to stay an empty address. Passed through server.url() it would become
        // an address of the server, and the case of an unset address would not be tested.
        settings.featuredGameUrl = featuredPath.empty() ? "" : server.url(featuredPath);
        settings.mediaListUrl = mediaPath.empty() ? "" : server.url(mediaPath);
        settings.storeHost = "store.example.com";
        row = &buildPromotion(engine.sceneRoot(), settings);
        return *row;
    }

    bool runUntil(const std::function<bool()>& done) { return testsupport::runFramesUntil(engine, done); }
    void runFor(double seconds) {
        // Steps the engine in frames of 1/60 s until the sum reaches the given time, so a time
        // that is no whole number of frames is rounded up: 0.1 s takes about 6 frames.
        for (double t = 0; t < seconds; t += 1.0 / 60)
            engine.runFrame(1.0 / 60);
    }

    // This accessor and those below dereference what they look up without a check, so they may be
    // used only after build() and while the row still exists.
    XMLFetcher& fetcher() const { return *row->getComponent<XMLFetcher>(); }
    SocialMedia& media() const { return *row->getComponent<SocialMedia>(); }
    Object& tile() const { return *row->findChild("FeaturedGame"); }
    engine::RawImage& icon() const { return *tile().getComponent<engine::RawImage>(); }
    Object& mediaRow() const { return *row->find("MediaView/MediaRow"); }

    // Runs until the featured-game fetch and its icon download have ended (the first frame starts
    // the fetch).
    bool runUntilFeaturedSettled() {
        // Without this frame the task count would still be zero from the start, and the wait below
        // would end before the fetch had begun.
        engine.runFrame(1.0 / 60);
        return runUntil([this] { return fetcher().runningTaskCount() == 0; });
    }
    // Runs until the media list has been fetched and every entry's icon has settled (the first frame
    // starts the delayed fetch).
    bool runUntilMediaSettled() {
        engine.runFrame(1.0 / 60);
        // Both conditions are needed. During the delay before the fetch no task is running, so the
        // count alone would report a settled list too early; once the call is no longer pending,
        // the count covers the document and the icons.
        return runUntil(
            [this] { return !media().isInvoking("FetchXML") && media().runningTaskCount() == 0; });
    }

    // Follows the order of the children in the row, which is what the tests compare with the order
    // of the document.
    std::vector<std::string> entryNames() const {
        std::vector<std::string> names;
        for (const auto& child : mediaRow().children())
            names.push_back(child->name());
        return names;
    }
    // The index counts entries from 0 and must be below the row's child count; the icon and the
    // button are looked up by name under the same entry.
    engine::Image& entryIcon(std::size_t index) const {
        return *mediaRow().child(index).findChild("MediaIcon")->getComponent<engine::Image>();
    }
    engine::Button& entryButton(std::size_t index) const {
        return *mediaRow().child(index).findChild("Button")->getComponent<engine::Button>();
    }

    // Declared before the server because its route reads this map: members are destroyed in
    // reverse order, so the server goes first and the map outlives it.
    std::map<std::string, Resource> resources;
    testsupport::LoopbackServer server;
    engine::Engine engine;
    // Null until the first build(). The object belongs to the scene, so the pointer is not to be
    // used once the row has been destroyed.
    Object* row = nullptr;
};

// --- the documents ---

TEST(FeaturedGameDocument, ReadsTheFirstIconAndLinkUnderAGameElement) {
    // For the icon and the link, nullopt means that no matching element was found, while an empty
    // string means that the element is there without text. The parser has to keep the two apart.
    struct Case {
        const char* name;
        const char* xml;
        std::optional<std::string> icon;
        std::optional<std::string> link;
    };
    const std::vector<Case> cases{
        {"both values",
         "<games><game><gameIconUrl>http://a/i.png</gameIconUrl><gameUrl>http://a/g</gameUrl>"
         "</game></games>",
         "http://a/i.png", "http://a/g"},
        {"only the link", "<game><gameUrl>http://a/g</gameUrl></game>", std::nullopt, "http://a/g"},
        {"white space kept", "<game><gameUrl>\n   http://a/g \t</gameUrl></game>", std::nullopt,
         "\n   http://a/g \t"},
        {"first match of each, from different games, at any depth",
         "<r><game><gameUrl>first</gameUrl></game><x><y><game><gameIconUrl>icon</gameIconUrl>"
         "<gameUrl>second</gameUrl></game></y></x></r>",
         "icon", "first"},
        {"inner text of every descendant and CDATA",
         "<game><gameUrl>http://a/<b>x</b>?q=<![CDATA[<1>]]>&amp;z</gameUrl></game>", std::nullopt,
         "http://a/x?q=<1>&z"},
        {"names are case-sensitive and must sit under game",
         "<r><Game><gameUrl>no</gameUrl></Game><game><GameUrl>no</GameUrl></game><gameUrl>no</gameUrl></r>",
         std::nullopt, std::nullopt},
        {"empty values are values", "<game><gameIconUrl/><gameUrl></gameUrl></game>", "", ""},
        {"a document type is not processed, so no entity is fetched",
         "<!DOCTYPE game [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><game><gameUrl>&x;</gameUrl></game>",
         std::nullopt, "&x;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = promo::ParseFeaturedGame(c.xml);
        // A document without either value still parses: absence shows in the optionals, not as an
        // error.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.value.gameIconUrl, c.icon);
        EXPECT_EQ(parsed.value.gameUrl, c.link);
    }
}

TEST(FeaturedGameDocument, RefusesADocumentThatIsNotWellFormed) {
    // In order: no content, no markup, an end tag that does not match, an element left open, and
    // two root elements.
    for (const char* xml : {"", "not xml", "<game><gameUrl>x</game>", "<game>", "<a/><b/>"}) {
        SCOPED_TRACE(xml);
        const auto parsed = promo::ParseFeaturedGame(xml);
        EXPECT_FALSE(parsed.ok());
        // Compared by prefix, because the rest of the message differs with the kind of mistake and
        // its position.
        EXPECT_TRUE(parsed.error.starts_with("XML is not well-formed: ")) << parsed.error;
    }
}

TEST(MediaListDocument, TakesEveryMediaElementInDocumentOrderOrNone) {
    // The list is all or nothing: a case that names an error expects no entries, even if complete
    // ones came before the faulty one.
    struct Case {
        const char* name;
        const char* xml;
        std::vector<SocialMediaData> entries;
        std::string error;
    };
    // Positions in the messages count from 1. In the third case the first Media is complete and
    // the second lacks its link, so the error names element 2 and the first is dropped too. In the
    // last case the iconUrl sits one level deeper, inside x, and so does not count as the entry's
    // own.
    const std::vector<Case> cases{
        {"entries anywhere, in document order, first children only",
         "<list><Media><iconUrl>i1</iconUrl><mediaUrl>m1</mediaUrl><mediaUrl>later</mediaUrl></Media>"
         "<group><Media><mediaUrl>m2</mediaUrl><iconUrl> i2 </iconUrl></Media></group></list>",
         {{"i1", "m1"}, {" i2 ", "m2"}},
         ""},
        {"no entry", "<list><media><iconUrl>i</iconUrl><mediaUrl>m</mediaUrl></media></list>", {}, ""},
        {"an entry without its link fails the list",
         "<list><Media><iconUrl>i1</iconUrl><mediaUrl>m1</mediaUrl></Media><Media><iconUrl>i2</iconUrl>"
         "</Media></list>",
         {},
         "Media element 2 has no mediaUrl"},
        {"an entry without its icon fails the list",
         "<list><Media><mediaUrl>m1</mediaUrl><x><iconUrl>deeper</iconUrl></x></Media></list>",
         {},
         "Media element 1 has no iconUrl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = promo::ParseMediaList(c.xml);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.value, c.entries);
    }
    EXPECT_FALSE(promo::ParseMediaList("<list><Media></list>").ok());
}

TEST(MediaListDocument, RefusesEntriesNestedInsideEachOthersValues) {
    // Each entry's icon value holds every entry after it, so reading the values would cost the
    // square of the document's size.
    std::string nested;
    // One entry takes 39 characters to open and 18 to close, so the document has 5,700. Counted
    // with their markup, the three outermost icon values hold 5,644, 5,587 and 5,530 characters,
    // together 16,761, which already passes twice the document's size, 11,400.
    for (int i = 0; i < 100; ++i)
        nested += "<Media><mediaUrl>m</mediaUrl><iconUrl>i";
    for (int i = 0; i < 100; ++i)
        nested += "</iconUrl></Media>";
    const auto parsed = promo::ParseMediaList(nested);
    EXPECT_EQ(parsed.error, "Media list refused: its values, nested inside one another, come to more than "
                            "twice the document's size");
    EXPECT_TRUE(parsed.value.empty());

    // Entries nested inside one another, but not inside each other's values, are all read.
    std::string stacked;
    // Here the iconUrl closes before the next Media opens. The document is again 5,700 characters
    // long and nested 100 deep, but its values add up to only 200 characters, so depth alone must
    // not lead to a refusal.
    for (int i = 0; i < 100; ++i)
        stacked += "<Media><mediaUrl>m</mediaUrl><iconUrl>i</iconUrl>";
    for (int i = 0; i < 100; ++i)
        stacked += "</Media>";
    EXPECT_EQ(promo::ParseMediaList(stacked).value.size(), 100u);
}

// --- the featured game ---

TEST_F(PromoTest, FeaturedGameShowsItsIconAndOpensItsLink) {
    serve("/featured.xml",
          {200, "<game><gameIconUrl>" + server.url("/icon.png") +
                    "</gameIconUrl><gameUrl>https://games.example.com/blitz</gameUrl></game>"});
    // Width and height differ so that a mix-up of the two would show in the checks below.
    servePng("/icon.png", 6, 4);
    build("/featured.xml", "/quiet.xml");
    // The tile stays hidden until its icon has arrived.
    EXPECT_FALSE(tile().activeInHierarchy());

    // A tap before the document has arrived opens nothing.
    fetcher().OnImageClick();
    EXPECT_TRUE(logged(Log::Level::Warning, "No game URL set."));

    ASSERT_TRUE(runUntilFeaturedSettled());
    EXPECT_EQ(fetcher().gameUrl, "https://games.example.com/blitz");
    ASSERT_TRUE(tile().activeInHierarchy());
    EXPECT_TRUE(icon().enabled());
    // An assertion that ends the test, since the next lines dereference the picture.
    ASSERT_NE(icon().picture, nullptr);
    EXPECT_EQ(icon().picture->width, 6);
    EXPECT_EQ(icon().picture->height, 4);
    EXPECT_TRUE(logged(Log::Level::Info, "Game URL: https://games.example.com/blitz"));
    EXPECT_TRUE(logged(Log::Level::Info, "Icon set successfully!"));
    EXPECT_TRUE(linesAt(Log::Level::Error).empty());

    EXPECT_EQ(KeyboardNavigator::FocusLabel(tile()), "Featured game");
    // Goes through the button, so its connection to the handler is tested as well; the early tap
    // called the handler directly because the tile was still hidden. The record then holding
    // exactly one link proves that the early tap opened nothing.
    tile().getComponent<engine::Button>()->click();
    EXPECT_EQ(engine::LinkOpener::openedLinks(), std::vector<std::string>{"https://games.example.com/blitz"});
    EXPECT_TRUE(logged(Log::Level::Info, "Navigating to: https://games.example.com/blitz"));
}

TEST_F(PromoTest, FeaturedGameLinkOfAPrettyPrintedDocumentOpensWithoutItsWhiteSpace) {
    // The first two fields separate what is served from what the fetcher keeps; the last lists the
    // links a tap opens, and an empty list means that the tap must warn instead.
    const struct {
        const char* value;
        const char* read; // the parser drops text that is only white space
        std::vector<std::string> opened;
    } cases[] = {
        {"\n    https://games.example.com/blitz\n  ",
         "\n    https://games.example.com/blitz\n  ",
         {"https://games.example.com/blitz"}},
        {"\t \n https://games.example.com/blitz ",
         "\t \n https://games.example.com/blitz ",
         {"https://games.example.com/blitz"}},
        {"\n    \n  ", "", {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.value);
        // The fixture is set up once for the whole test, so lines and links of the previous case
        // have to be removed here.
        Log::clearRecent();
        engine::LinkOpener::clearRecord();
        resources["/featured.xml"] = {200, std::string("<game>\n  <gameUrl>") + test.value +
                                               "</gameUrl>\n</game>\n"};
        build("/featured.xml", "/quiet.xml");
        ASSERT_TRUE(runUntilFeaturedSettled());
        EXPECT_EQ(fetcher().gameUrl, test.read) << "the value is kept as read";
        fetcher().OnImageClick();
        EXPECT_EQ(engine::LinkOpener::openedLinks(), test.opened);
        // The warning is expected exactly when nothing opens. For the value of pure white space
        // the stored link is present but empty, and that counts as no link.
        EXPECT_EQ(logged(Log::Level::Warning, "No game URL set."), test.opened.empty());
        EXPECT_FALSE(logged(Log::Level::Warning, "Refused to open link"));
    }
}

TEST_F(PromoTest, FeaturedGameLeavesTheIconAsAuthoredUnlessItArrives) {
    struct Case {
        const char* name;
        Resource document;
        std::optional<std::string> gameUrl;
        std::string errorLine;
    };
    // The offset 38 is the name inside the mismatched end tag: 6 characters of game tag, 9 of
    // gameUrl tag, 21 of address and 2 for "</". The oversized document holds as many spaces as
    // the cap allows, so its 13 characters of tags push it over.
    const std::vector<Case> cases{
        {"only a link",
         {200, "<game><gameUrl>  https://games.example.com/x\n</gameUrl></game>"},
         "  https://games.example.com/x\n",
         ""},
        {"an icon that is not a picture",
         {200, "<game><gameIconUrl>" + server.url("/page.html") + "</gameIconUrl></game>"},
         std::nullopt,
         "Failed to download texture: the answer is not a PNG or JPEG picture that can be decoded"},
        {"an icon that is not there",
         {200, "<game><gameIconUrl>" + server.url("/gone.png") + "</gameIconUrl></game>"},
         std::nullopt,
         "Failed to download texture: HTTP 404"},
        {"a document that is not well-formed",
         {200, "<game><gameUrl>https://x.example.com</game>"},
         std::nullopt,
         "XML is not well-formed: Start-end tags mismatch at offset 38"},
        {"a document that is not there", {404, ""}, std::nullopt, "Failed to fetch XML: HTTP 404"},
        {"a document over the size cap",
         {200, "<game>" + std::string(promo::WebRequest::maxDocumentBytes, ' ') + "</game>"},
         std::nullopt,
         "Failed to fetch XML: response larger than 262144 bytes"},
    };
    // Sent with status 200, so the download itself succeeds and the failure comes from decoding
    // the picture.
    serve("/page.html", {200, "<html></html>", "text/html"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clearRecent();
        resources["/featured.xml"] = c.document;
        build("/featured.xml", "/quiet.xml");
        ASSERT_TRUE(runUntilFeaturedSettled());
        EXPECT_EQ(fetcher().gameUrl, c.gameUrl);
        // A link without an icon does not bring the tile up: in the first case gameUrl is set and
        // the tile is still inactive.
        EXPECT_FALSE(tile().activeSelf());
        EXPECT_FALSE(icon().enabled());
        EXPECT_EQ(icon().picture, nullptr);
        // Compares the complete list of errors, so an additional line fails the case just as a
        // missing one does.
        EXPECT_EQ(linesAt(Log::Level::Error),
                  c.errorLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.errorLine});
    }
}

TEST_F(PromoTest, WithoutAddressesNothingIsShownAndEachFeedSaysSoOnceAsInformation) {
    build("", "");
    ASSERT_TRUE(runUntilFeaturedSettled());
    ASSERT_TRUE(runUntilMediaSettled());
    // An address that is not set is a valid configuration, hence information lines and neither
    // warnings nor errors.
    EXPECT_TRUE(linesAt(Log::Level::Error).empty());
    EXPECT_TRUE(linesAt(Log::Level::Warning).empty());
    EXPECT_TRUE(logged(Log::Level::Info, "No featured-game address is set; the featured game is not shown"));
    EXPECT_TRUE(logged(Log::Level::Info, "No media-list address is set; no media links are shown"));
    EXPECT_FALSE(tile().activeSelf());
    EXPECT_EQ(mediaRow().childCount(), 0u);

    // The handler can still be called while the tile is hidden; it then warns and opens nothing.
    fetcher().OnImageClick();
    EXPECT_TRUE(logged(Log::Level::Warning, "No game URL set."));
    EXPECT_TRUE(engine::LinkOpener::openedLinks().empty());
}

// --- the media list ---

TEST_F(PromoTest, MediaListBuildsOneButtonPerEntryInDocumentOrder) {
    // The first icon arrives last, the second never.
    serve("/media.xml",
          {200, "<MediaList>\n"
                "  <Media><iconUrl>" +
                    server.url("/slow.png") +
                    "</iconUrl><mediaUrl>https://video.example.com/brinvaltor</mediaUrl></Media>\n"
                    "  <Media><iconUrl>" +
                    server.url("/missing.png") +
                    "</iconUrl><mediaUrl> https://chat.example.com/brinvaltor </mediaUrl></Media>\n"
                    "  <Media><iconUrl>" +
                    server.url("/fast.png") +
                    "</iconUrl><mediaUrl>https://photos.example.com/brinvaltor</mediaUrl></Media>\n"
                    "</MediaList>"});
    // The sizes 3 and 5 identify the pictures, so the checks below can tell whether each landed in
    // its own entry although the later one arrives first.
    servePng("/slow.png", 3, 3, 0.4);
    servePng("/fast.png", 5, 5);
    build("/quiet.xml", "/media.xml");

    // The list is asked for one second after the start.
    runFor(0.9);
    // Still waiting at 0.9 s, which shows that the fetch is really delayed and does not start with
    // the scene.
    EXPECT_TRUE(media().isInvoking("FetchXML"));
    // Waits for the entries alone. They are created before their icons are in, which leaves time
    // to click the first button while its picture is held back.
    ASSERT_TRUE(runUntil([this] { return mediaRow().childCount() == 3; }));
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"MediaEntry_0", "MediaEntry_1", "MediaEntry_2"}));
    // A screen reader names each button by the site it opens, white space and path left out.
    EXPECT_EQ(KeyboardNavigator::FocusLabel(*mediaRow().child(1).findChild("Button")),
              "Our page on chat.example.com");
    EXPECT_TRUE(logged(Log::Level::Info, "Parsed 3 games from XML."));

    // A button works while its icon is still on its way.
    entryButton(0).click();
    ASSERT_TRUE(runUntilMediaSettled());
    // The order is checked again because the icons finished in a different order from the entries;
    // arrival must not move them.
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"MediaEntry_0", "MediaEntry_1", "MediaEntry_2"}));
    ASSERT_NE(entryIcon(0).sprite->picture, nullptr);
    EXPECT_EQ(entryIcon(0).sprite->picture->width, 3);
    EXPECT_EQ(entryIcon(0).sprite->naturalSize, (engine::Vec2{3, 3}));
    // The failed icon keeps the template's own image, and its button still works.
    EXPECT_EQ(entryIcon(1).sprite->name, "promo_media_link");
    EXPECT_EQ(entryIcon(1).sprite->picture, nullptr);
    EXPECT_EQ(entryIcon(2).sprite->picture->width, 5);
    // The missing picture is the sole error. The message carries no prefix here, unlike the one
    // the featured game logs for a failed icon.
    EXPECT_EQ(linesAt(Log::Level::Error), std::vector<std::string>{"HTTP 404"});

    entryButton(1).click();
    entryButton(2).click();
    // The link with white space around it opens without it; the log shows the value as read.
    EXPECT_EQ(engine::LinkOpener::openedLinks(),
              (std::vector<std::string>{"https://video.example.com/brinvaltor",
                                        "https://chat.example.com/brinvaltor",
                                        "https://photos.example.com/brinvaltor"}));
    // The space after the two colons is the value's own leading space, and the trailing one is
    // kept too.
    EXPECT_TRUE(logged(Log::Level::Info, "Game URL:: https://chat.example.com/brinvaltor "));
    EXPECT_FALSE(logged(Log::Level::Warning, "Refused to open link"));

    // The layout was rebuilt: the entries stand side by side, left to right.
    const float first = mediaRow().child(0).worldPosition().x;
    const float second = mediaRow().child(1).worldPosition().x;
    const float third = mediaRow().child(2).worldPosition().x;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(PromoTest, MediaListThatCannotBeReadShowsNoEntry) {
    // Both lists are compared in full. That works for the information lines because the quiet
    // featured document adds none of its own.
    struct Case {
        const char* name;
        Resource document;
        std::vector<std::string> errors;
        std::vector<std::string> infos;
    };
    // The names are case-sensitive, so the first document has no entries, which is a valid empty
    // list and not an error. Offset 20 is again the name in the mismatched end tag: 11 characters
    // for MediaList, 7 for Media and 2 for "</".
    const std::vector<Case> cases{
        {"no Media element",
         {200, "<MediaList><media><iconUrl>i</iconUrl><mediaUrl>m</mediaUrl></media></MediaList>"},
         {},
         {"Parsed 0 games from XML."}},
        {"an entry without its link",
         {200, "<MediaList><Media><iconUrl>i</iconUrl><mediaUrl>https://a.example.com</mediaUrl></Media>"
               "<Media><iconUrl>i</iconUrl></Media></MediaList>"},
         {"Media element 2 has no mediaUrl"},
         {}},
        {"not well-formed",
         {200, "<MediaList><Media></MediaList>"},
         {"XML is not well-formed: Start-end tags mismatch at offset 20"},
         {}},
        {"over the size cap",
         {200, "<MediaList>" + std::string(promo::WebRequest::maxDocumentBytes, ' ') + "</MediaList>"},
         {"response larger than 262144 bytes"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clearRecent();
        resources["/media.xml"] = c.document;
        // A new row means a new component with its own delay, so every case waits for the delayed
        // fetch again.
        build("/quiet.xml", "/media.xml");
        ASSERT_TRUE(runUntilMediaSettled());
        EXPECT_EQ(mediaRow().childCount(), 0u);
        EXPECT_EQ(linesAt(Log::Level::Error), c.errors);
        EXPECT_EQ(linesAt(Log::Level::Info), c.infos);
    }
}

TEST_F(PromoTest, LinksOtherThanHttpAreRefused) {
    serve("/featured.xml", {200, "<game><gameUrl>javascript:alert(1)</gameUrl></game>"});
    serve("/media.xml", {200, "<MediaList><Media><iconUrl>file:///etc/hostname</iconUrl>"
                              "<mediaUrl>file:///etc/passwd</mediaUrl></Media></MediaList>"});
    build("/featured.xml", "/media.xml");
    ASSERT_TRUE(runUntilFeaturedSettled());
    // The entry has to appear although its icon is refused; the button it carries is what gets
    // clicked below.
    ASSERT_TRUE(runUntil([this] { return mediaRow().childCount() == 1; }));
    ASSERT_TRUE(runUntilMediaSettled());
    // The icon is not fetched from a file either.
    EXPECT_EQ(linesAt(Log::Level::Error),
              std::vector<std::string>{"unsupported URL scheme 'file' (only http and https)"});

    fetcher().OnImageClick();
    entryButton(0).click();
    EXPECT_TRUE(engine::LinkOpener::openedLinks().empty());
    EXPECT_TRUE(logged(Log::Level::Warning, "Refused to open link: javascript:alert(1)"));
    EXPECT_TRUE(logged(Log::Level::Warning, "Refused to open link: file:///etc/passwd"));
    // A refused link must not be announced as if it had been followed.
    EXPECT_FALSE(logged(Log::Level::Info, "Navigating to: javascript:alert(1)"));
}

TEST_F(PromoTest, DownloadsStillRunningWhenTheRowGoesAreCancelled) {
    serve("/featured.xml",
          {200, "<game><gameUrl>https://a.example.com</gameUrl></game>", "application/xml", 5});
    serve("/media.xml", {200, "<MediaList/>", "application/xml", 5});
    build("/featured.xml", "/media.xml");
    // Past the one-second delay of the media list and far short of the 5 s the server holds both
    // answers, so both fetches are in flight.
    runFor(1.2);
    EXPECT_EQ(fetcher().runningTaskCount(), 1u);
    EXPECT_EQ(media().runningTaskCount(), 1u);
    // The removal gets a few frames to happen before it is checked. After this the row pointer
    // must not be used again; build() would treat it as a live row.
    row->destroy();
    runFor(0.1);
    EXPECT_EQ(engine.sceneRoot().findChild("Promotion"), nullptr);
    // A cancelled download is not a failure and must leave no error line.
    EXPECT_TRUE(linesAt(Log::Level::Error).empty());
}

// --- the store page and the fit ---

TEST(MoreGames, OpensTheStorePageOfTheGivenApp) {
    // Runs without the fixture, so it switches launching off and clears the link record itself.
    engine::Engine engine;
    engine::LinkOpener::setLaunchEnabled(false);
    engine::LinkOpener::clearRecord();
    auto& moreGames = engine.sceneRoot().createChild("MoreGames").addComponent<MoreGames>();
    moreGames.storeHost = "play.example.org";
    moreGames.GameIconClicked("com.brinvaltor.solitaire");
    // The identifier is escaped as a query value: the space becomes %20, the ampersand %26 and the
    // equals sign %3D. Left as it is, the ampersand would start a second parameter.
    moreGames.GameIconClicked("a b&c=d");
    EXPECT_EQ(
        engine::LinkOpener::openedLinks(),
        (std::vector<std::string>{"https://play.example.org/store/apps/details?id=com.brinvaltor.solitaire",
                                  "https://play.example.org/store/apps/details?id=a%20b%26c%3Dd"}));
    engine::LinkOpener::clearRecord();
}

TEST(FitInsideParent, ShrinksToTheTighterSideAndNeverGrows) {
    struct Case {
        engine::Vec2 size;
        engine::Vec2 room;
        float scale;
    };
    // The scale is the smaller of the two ratios, capped at 1: 400/800 gives 0.5 although the
    // height would fit, and 50/200 gives 0.25 although the width would. Negative room gives 0
    // instead of a mirrored size, and a width of 0 sets no limit, so nothing is divided by it.
    for (const Case& c : std::vector<Case>{{{800, 184}, {1080, 400}, 1.0f},
                                           {{800, 184}, {400, 400}, 0.5f},
                                           {{800, 200}, {1080, 50}, 0.25f},
                                           {{800, 184}, {1080, -20}, 0.0f},
                                           {{0, 184}, {1080, 400}, 1.0f}}) {
        EXPECT_FLOAT_EQ(FitInsideParent::ScaleToFit(c.size, c.room), c.scale);
    }
}

} // namespace

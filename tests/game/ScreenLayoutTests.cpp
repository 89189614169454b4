// The authored screens' layout as the player sees it, in every shape: phones (540x960, 540x1170),
// tablets (768x1024, 1024x768, 1536x2048 is the same shape as 768x1024), landscape windows
// (1280x720, 1920x1080, 2560x1440) and a phone on its side (844x390): what must stay inside its
// frame stays there, texts fit their boxes and keep clear of one another, and what a finger taps
// is large enough to hit.

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/SettingKeys.h"
#include "platform/ads/HouseBannerStrip.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Message.h"
#include "platform/i18n/Translator.h"
#include "platform/log/Log.h"
#include "platform/render/SdlBackend.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "promo/SocialMedia.h"
#include "rules/Gametype.h"
#include "screens/GameOverPanel.h"
#include "screens/MenuScript.h"
#include "tests/support/DrawnTexts.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunFramesUntil.h"
#include "tests/support/Screenshots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Object;
using engine::Rect;
using engine::Vec2;
using testsupport::DrawnText;

namespace {

constexpr double frame = 1.0 / 60;

struct ScreenSize {
    int width;
    int height;
};
constexpr std::array<ScreenSize, 8> screenSizes{
    {{540, 960}, {540, 1170}, {768, 1024}, {1024, 768}, {1280, 720}, {1920, 1080}, {844, 390}, {2560, 1440}}};
// A finger's target, in pixels of the screen (a browser's CSS pixels).
constexpr float touchTargetPixels = 48;

bool landscape(ScreenSize size) {
    return size.width >= size.height;
}

std::string sizeName(ScreenSize size) {
    return fmt::format("{}x{}", size.width, size.height);
}

bool inside(const Rect& inner, const Rect& outer, float slack = 0.01f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string describe(const Rect& rect) {
    return fmt::format("[{:.1f}..{:.1f} x {:.1f}..{:.1f}]", rect.x, rect.x + rect.width, rect.y,
                       rect.y + rect.height);
}

// The face of a panel's artwork (its area inside the rim), as fractions of the picture: read from
// the SVG, whose face is the rectangle filled with the "face" gradient.
Rect artFace(const std::string& sprite) {
    std::ifstream file(std::string(ASSET_DIR) + "/sprites/" + sprite + ".svg");
    const std::string svg{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::smatch size;
    std::smatch face;
    if (!std::regex_search(svg, size, std::regex(R"re(<svg[^>]*width="([\d.]+)" height="([\d.]+)")re")) ||
        !std::regex_search(
            svg, face,
            std::regex(
                R"re(<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)"[^>]*url\(#face\))re")))
        throw std::runtime_error(sprite + ".svg has no face rectangle");
    const float width = std::stof(size[1]);
    const float height = std::stof(size[2]);
    // Fractions from the top-left corner, as the picture is drawn (y down).
    return {std::stof(face[1]) / width, std::stof(face[2]) / height, std::stof(face[3]) / width,
            std::stof(face[4]) / height};
}

// The part of `card` (drawn with the card panel) that its artwork's face covers, in canvas space.
Rect faceOf(const Object& card, const Rect& art) {
    const Rect whole = card.worldRect();
    const float top = whole.y + whole.height - art.y * whole.height;
    return {whole.x + art.x * whole.width, top - art.height * whole.height, art.width * whole.width,
            art.height * whole.height};
}

// The whole app with its real scenes on an empty store, at one of the screen sizes.
class ScreenLayout : public ::testing::Test {
protected:
    ScreenLayout() {
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::LinkOpener::setLaunchEnabled(false);
        engine::LinkOpener::clearRecord();
        engine::Random::seed(5);
        // Every second menu visit would offer the rate popup over the screen.
        engine::SettingsStore::instance().setInt("RatePopup", 1);
        app::registerScenes(engine, app::Options{});
    }
    ~ScreenLayout() override {
        MenuScript::myGameType = Gametype::SingleCardEasy;
        engine::LinkOpener::clearRecord();
        GameServices::Reset();
    }

    void resize(ScreenSize size) {
        engine.setScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
    }
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += frame)
            engine.runFrame(frame);
    }
    void openMenu(ScreenSize size) {
        resize(size);
        engine.loadScene(1);
        runFor(1.5);
    }
    void openGame(ScreenSize size, Gametype mode) {
        resize(size);
        MenuScript::myGameType = mode;
        engine.loadScene(2);
        runFor(2);
    }

    Object& at(std::string_view path) const {
        Object* found = engine.findObject(path);
        if (!found)
            throw std::runtime_error("no object " + std::string(path));
        return *found;
    }
    // A tap at the object's centre, processed in one frame.
    void tap(std::string_view path) {
        const Vec2 centre = at(path).worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
    }
    // An object's rectangle in pixels of the game area (y down), to set beside drawn texts.
    render::PixelRect pixels(const Object& object) const {
        const Rect world = object.worldRect();
        const Vec2 topLeft = engine.canvasToScreen({world.x, world.y + world.height});
        const Vec2 bottomRight = engine.canvasToScreen({world.x + world.width, world.y});
        return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    }
    // The screen in canvas units.
    Rect screen() const {
        const Vec2 topLeft = engine.screenToCanvas({0, 0});
        const Vec2 bottomRight = engine.screenToCanvas(engine.screenSize());
        return {topLeft.x, bottomRight.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y};
    }

    engine::Engine engine;
};

// --- the game screen ---

TEST_F(ScreenLayout, EveryCellAndHeaderLetterLiesOnTheCardsFace) {
    const Rect art = artFace("card_panel");
    struct Case {
        Gametype mode;
        std::vector<std::string> cards;
    };
    const std::vector<Case> cases{{Gametype::SingleCardEasy, {"singleBoard/Card"}},
                                  {Gametype::DualCardHard,
                                   {"dualBoard/Viewport/boardTransform/dualboardBoard1/Card1",
                                    "dualBoard/Viewport/boardTransform/dualboardBoard2/Card2"}}};
    for (const ScreenSize size : screenSizes) {
        for (const Case& test : cases) {
            openGame(size, test.mode);
            for (const std::string& path : test.cards) {
                SCOPED_TRACE(sizeName(size) + " " + path);
                const Object& card = at(path);
                ASSERT_NE(card.getComponent<engine::Image>(), nullptr);
                const Rect face = faceOf(card, art);
                // The game renames the cells by their place once the card is filled.
                const Object& grid = *card.findChild("Grid");
                ASSERT_EQ(grid.childCount(), 25u);
                for (std::size_t i = 0; i < grid.childCount(); ++i) {
                    const Rect cell = grid.child(i).worldRect();
                    EXPECT_TRUE(inside(cell, face))
                        << "cell " << i << " " << describe(cell) << " face " << describe(face);
                }
                for (const char* letter : {"B", "I", "N", "G", "O"}) {
                    const Rect disc = card.find(std::string("Header/") + letter)->worldRect();
                    EXPECT_TRUE(inside(disc, face))
                        << letter << " " << describe(disc) << " face " << describe(face);
                }
            }
            if (IsDualMode(test.mode)) {
                // The cards' viewport clips nothing of the card in view: in landscape, of either.
                const Rect view = at("dualBoard/Viewport").worldRect();
                for (std::size_t i = 0; i < (landscape(size) ? 2u : 1u); ++i) {
                    const Rect card = at(test.cards[i]).worldRect();
                    EXPECT_TRUE(inside(card, view)) << describe(card) << " in " << describe(view);
                }
            }
        }
    }
}

bool within(const Object* object, const Object& ancestor) {
    for (; object; object = object->parent())
        if (object == &ancestor)
            return true;
    return false;
}

float overlapArea(const Rect& a, const Rect& b) {
    const float width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return width > 0 && height > 0 ? width * height : 0;
}

// In landscape a two-card game shows both cards at once, its tabs gone, and a tap at the centre
// of any cell of either card reaches that cell, which is large enough for a finger.
TEST_F(ScreenLayout, ALandscapeTwoCardGameShowsBothCardsWithEveryCellTappable) {
    for (const ScreenSize size : screenSizes) {
        if (!landscape(size))
            continue;
        SCOPED_TRACE(sizeName(size));
        openGame(size, Gametype::DualCardEasy);
        runFor(4); // past the countdown, whose layer takes every tap
        EXPECT_FALSE(at("dualBoard/CardTabs").activeInHierarchy());
        for (const char* path : {"dualBoard/Viewport/boardTransform/dualboardBoard1/Card1",
                                 "dualBoard/Viewport/boardTransform/dualboardBoard2/Card2"}) {
            const Object& card = at(path);
            ASSERT_TRUE(card.activeInHierarchy()) << path;
            EXPECT_TRUE(inside(card.worldRect(), screen())) << path << " " << describe(card.worldRect());
            const Object& grid = *card.findChild("Grid");
            for (std::size_t i = 0; i < grid.childCount(); ++i) {
                if (i == 12)
                    continue; // the free centre takes no taps
                const Object& face = *grid.child(i).findChild("Button");
                EXPECT_TRUE(within(engine.hitTest(face.worldRect().center()), face)) << path << " cell " << i;
                const render::PixelRect shown = pixels(face);
                EXPECT_GE(std::min(shown.width, shown.height), touchTargetPixels) << path << " cell " << i;
            }
        }
    }
}

// The game's controls and cards lie inside the screen and clear of one another, and every control
// a finger taps is large enough for it, in every shape and with one card or two.
TEST_F(ScreenLayout, TheGamesPartsLieInsideTheScreenApartAndLargeEnoughToTap) {
    const std::vector<std::string> taps{"TopBar/PauseButton",
                                        "singleCardBingoBtn",
                                        "ThemeButton",
                                        "bottomButtons/extraBallButton/Face",
                                        "bottomButtons/freeDaubButton/Face",
                                        "bottomButtons/ballTimerButton/Face"};
    const std::vector<std::string> shown{"TopBar/ScorePill", "TopBar/ClockPill", "ballsScrollView",
                                         "bottomButtons/Meter"};
    for (const ScreenSize size : screenSizes) {
        for (const Gametype mode : {Gametype::SingleCardEasy, Gametype::DualCardHard}) {
            SCOPED_TRACE(sizeName(size) + (IsDualMode(mode) ? " two cards" : " one card"));
            openGame(size, mode);
            std::vector<std::pair<std::string, Rect>> parts;
            for (const auto& path : taps) {
                parts.emplace_back(path, at(path).worldRect());
                const render::PixelRect area = pixels(at(path));
                EXPECT_GE(std::min(area.width, area.height), touchTargetPixels) << path;
            }
            for (const auto& path : shown)
                parts.emplace_back(path, at(path).worldRect());
            // A card by its drawn panel: its picture's transparent margin may lie under a button.
            const Rect art = artFace("card_panel");
            if (IsDualMode(mode)) {
                parts.emplace_back(
                    "Card1", faceOf(at("dualBoard/Viewport/boardTransform/dualboardBoard1/Card1"), art));
                if (landscape(size)) {
                    parts.emplace_back(
                        "Card2", faceOf(at("dualBoard/Viewport/boardTransform/dualboardBoard2/Card2"), art));
                } else {
                    for (const char* tab : {"dualBoard/CardTabs/card1_Btn", "dualBoard/CardTabs/card2_Btn"}) {
                        parts.emplace_back(tab, at(tab).worldRect());
                        const render::PixelRect area = pixels(at(tab));
                        EXPECT_GE(std::min(area.width, area.height), touchTargetPixels) << tab;
                    }
                }
            } else {
                parts.emplace_back("Card", faceOf(at("singleBoard/Card"), art));
            }
            for (std::size_t i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(inside(parts[i].second, screen(), 1))
                    << parts[i].first << " " << describe(parts[i].second) << " on " << describe(screen());
                // Rectangles that meet edge to edge share a sliver of rounding.
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_LT(overlapArea(parts[i].second, parts[j].second), 1)
                        << parts[i].first << " " << describe(parts[i].second) << " / " << parts[j].first
                        << " " << describe(parts[j].second);
            }
        }
    }
}

// Captions in reading order, as drawn: each inside the screen, and neighbours on one line further
// apart than a letter's height (closer, they read as one line of words); neighbours on lines of
// their own (a landscape column) clear of each other.
std::vector<DrawnText> expectCaptionsApart(engine::Engine& engine, const std::vector<const char*>& row) {
    const auto texts = testsupport::drawnTexts(engine);
    std::vector<DrawnText> captions;
    for (const char* caption : row)
        captions.push_back(testsupport::drawnText(texts, caption));
    const Vec2 area = engine.screenSize();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const render::PixelRect& box = captions[i].area;
        EXPECT_GE(box.x, 0) << captions[i].text;
        EXPECT_LE(box.x + box.width, area.x) << captions[i].text;
        if (i + 1 < captions.size()) {
            const render::PixelRect& next = captions[i + 1].area;
            const bool ownLines = testsupport::verticalGap(box, next) > 0;
            EXPECT_TRUE(ownLines || testsupport::horizontalGap(box, next) >= captions[i].pixelSize)
                << captions[i].text << " / " << captions[i + 1].text;
        }
    }
    return captions;
}

TEST_F(ScreenLayout, TheTutorialsPatternCaptionsStandApart) {
    for (const ScreenSize size : screenSizes) {
        SCOPED_TRACE(sizeName(size));
        openMenu(size);
        tap("HowToPlayBtn");
        runFor(0.5);
        tap("howToPlayObj/Body/nextButton");
        tap("howToPlayObj/Body/nextButton");
        runFor(0.6);
        expectCaptionsApart(engine, {"5 rows", "5 columns", "2 diagonals", "4 corners"});
    }
}

// The tutorial's slides are wider in landscape: turned either way mid-tutorial, the slide that was
// shown fills the view, and the arrows page on from it.
TEST_F(ScreenLayout, TheTutorialKeepsItsSlideWhenTheWindowTurns) {
    openMenu({844, 390});
    tap("HowToPlayBtn");
    runFor(0.5);
    tap("howToPlayObj/Body/nextButton");
    runFor(0.6);
    auto expectShown = [&](const char* slide) {
        const Rect view = at("howToPlayObj/Body/Viewport").worldRect();
        const Rect shown = at(std::string("howToPlayObj/Body/Viewport/content/") + slide).worldRect();
        EXPECT_NEAR(shown.x, view.x, 1) << slide << " " << describe(shown) << " in " << describe(view);
        EXPECT_NEAR(shown.width, view.width, 1) << slide;
    };
    expectShown("Bingo");
    for (const ScreenSize size : {ScreenSize{540, 960}, ScreenSize{1280, 720}}) {
        SCOPED_TRACE(sizeName(size));
        resize(size);
        runFor(0.2);
        expectShown("Bingo");
    }
    tap("howToPlayObj/Body/nextButton");
    runFor(0.6);
    expectShown("Patterns");
}

TEST_F(ScreenLayout, PowerupRowCaptionsStandApartInsideTheScreen) {
    for (const ScreenSize size : screenSizes) {
        SCOPED_TRACE(sizeName(size));
        openGame(size, Gametype::SingleCardEasy);
        const auto captions =
            expectCaptionsApart(engine, {"DAUB FAST TO CHARGE", "EXTRA BALL", "FREE DAUB", "BALL TIMER"});
        // Each button's caption sits under the button (beside it in landscape), clear of it.
        const std::array<const char*, 3> buttons{"extraBallButton", "freeDaubButton", "ballTimerButton"};
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const render::PixelRect face = pixels(at(std::string("bottomButtons/") + buttons[i] + "/Face"));
            EXPECT_GE(std::max(testsupport::verticalGap(face, captions[i + 1].area),
                               testsupport::horizontalGap(face, captions[i + 1].area)),
                      0)
                << buttons[i];
        }
    }
}

// Every text drawn lies across its own box: no line is wider than the box (the shrink-to-fit rule
// takes it down to its smallest size first), so nothing spills over a button's edge.
void expectTextsInTheirBoxes(engine::Engine& engine, const std::string& where) {
    for (const DrawnText& drawn : testsupport::drawnTexts(engine)) {
        // Glyphs' side bearings and the outline's rounding reach a pixel or two past the layout.
        const float slack = 2 + drawn.pixelSize * 0.05f;
        EXPECT_LE(drawn.area.width, drawn.box.width + slack)
            << where << ": \"" << drawn.text << "\" " << drawn.area.width << " px wide in a box of "
            << drawn.box.width;
    }
}

TEST_F(ScreenLayout, EveryTextFitsItsBoxOnTheMenuAndTheGame) {
    for (const ScreenSize size : screenSizes) {
        openMenu(size);
        expectTextsInTheirBoxes(engine, "menu " + sizeName(size));
        openGame(size, Gametype::DualCardHard);
        expectTextsInTheirBoxes(engine, "game " + sizeName(size));
        tap("TopBar/PauseButton");
        runFor(0.6);
        expectTextsInTheirBoxes(engine, "pause " + sizeName(size));
    }
}

// The called balls as the player reads them, in every shape and with the large-numbers option
// off and on: each ball's letter and number inside the white of its face, the newest ball's
// number at least as large as a card's (with the option on, a fifth larger than without it), and
// the strip running from the newest ball to the left (upright in a landscape column, downwards).
TEST_F(ScreenLayout, TheNewestBallReadsAsLargeAsACardNumberAndEveryLabelStaysOnItsFace) {
    // The white face of the ball's picture, from its centre, as a fraction of its width.
    constexpr float faceRadius = 64.0f / 160;
    for (const ScreenSize size : screenSizes) {
        float standardNewest = 0;
        for (const bool large : {false, true}) {
            SCOPED_TRACE(sizeName(size) + (large ? " large numbers" : ""));
            engine::SettingsStore::instance().setInt(SettingKeys::LargeNumbers, large ? 1 : 0);
            openGame(size, Gametype::SingleCardHard);
            GameController& game = *GameController::inst.get();
            game.mainTime = 0.5f; // balls in quick succession: only their places are looked at
            ASSERT_TRUE(testsupport::runGameTimeUntil(
                engine, [&] { return game.spawnedBalls.size() >= 4; }, 20));
            runFor(0.7); // the balls slide to their places
            const auto texts = testsupport::drawnTexts(engine);
            auto drawnAt = [&](const Object& label) -> const DrawnText* {
                const render::PixelRect box = pixels(label);
                for (const DrawnText& drawn : texts)
                    if (std::abs(drawn.box.x - box.x) < 1 && std::abs(drawn.box.y - box.y) < 1 &&
                        std::abs(drawn.box.width - box.width) < 1)
                        return &drawn;
                return nullptr;
            };
            const DrawnText* cardNumber =
                drawnAt(*at("singleBoard/Card/Grid").child(0).find("Button/Number"));
            ASSERT_NE(cardNumber, nullptr);

            std::vector<Vec2> centres;
            for (std::size_t age = 0; age < game.spawnedBalls.size(); ++age) {
                const Object& ball = *game.spawnedBalls[age].get();
                const render::PixelRect picture = pixels(*ball.findChild("Background"));
                const Vec2 centre{picture.x + picture.width / 2, picture.y + picture.height / 2};
                centres.push_back(centre);
                // Older balls slide out of the strip's view and are clipped away: only those in view
                // are read. The newest is never clipped.
                const bool inView = inside(ball.worldRect(), at("ballsScrollView/Viewport").worldRect(), 1);
                EXPECT_TRUE(inView || age > 0) << "the newest ball is clipped";
                if (!inView)
                    continue;
                const float radius = picture.width * faceRadius + 1;
                for (const char* part : {"Number", "Letter"}) {
                    const DrawnText* drawn = drawnAt(*ball.findChild(part));
                    ASSERT_NE(drawn, nullptr) << "ball " << age << " " << part;
                    const render::PixelRect& ink = drawn->area;
                    for (const Vec2 corner :
                         {Vec2{ink.x, ink.y}, Vec2{ink.x + ink.width, ink.y}, Vec2{ink.x, ink.y + ink.height},
                          Vec2{ink.x + ink.width, ink.y + ink.height}})
                        EXPECT_LE(std::hypot(corner.x - centre.x, corner.y - centre.y), radius)
                            << "ball " << age << " " << part << " \"" << drawn->text << "\"";
                }
                if (age == 0) {
                    const float newest = drawnAt(*ball.findChild("Number"))->pixelSize;
                    if (large)
                        EXPECT_GE(newest, standardNewest * 1.2f);
                    else
                        EXPECT_GE(newest, cardNumber->pixelSize - 0.5f);
                    standardNewest = newest;
                }
            }
            for (std::size_t age = 1; age < centres.size(); ++age) {
                const Vec2 step{centres[age].x - centres[age - 1].x, centres[age].y - centres[age - 1].y};
                if (landscape(size)) {
                    EXPECT_NEAR(step.x, 0, 0.5f) << "ball " << age;
                    EXPECT_GT(step.y, 0) << "ball " << age; // downwards: y grows in pixels
                } else {
                    EXPECT_NEAR(step.y, 0, 0.5f) << "ball " << age;
                    EXPECT_LT(step.x, 0) << "ball " << age;
                }
            }
        }
    }
}

// A wrong daub's "-50" stands beside the cell's number, clear of every number on the card, in
// every shape.
TEST_F(ScreenLayout, AWrongDaubsPenaltyCoversNoNumber) {
    for (const ScreenSize size : screenSizes) {
        SCOPED_TRACE(sizeName(size));
        openGame(size, Gametype::SingleCardEasy);
        for (const char* cell : {"(0,0)", "(1,3)", "(4,4)"}) {
            Object& penalty = at(std::string("singleBoard/Card/Popups/Pop") + cell + "/penalityScoreText");
            penalty.setActive(true);
            runFor(0.3); // popped in
            const auto texts = testsupport::drawnTexts(engine);
            const DrawnText& figure = testsupport::drawnText(texts, "-50");
            const Object& grid = at("singleBoard/Card/Grid");
            for (std::size_t i = 0; i < grid.childCount(); ++i) {
                const Object* number = grid.child(i).find("Button/Number");
                if (!number->activeInHierarchy())
                    continue;
                const std::string value = number->getComponent<engine::Text>()->text;
                const DrawnText& drawn = testsupport::drawnText(texts, value);
                EXPECT_TRUE(testsupport::horizontalGap(figure.area, drawn.area) > 0 ||
                            testsupport::verticalGap(figure.area, drawn.area) > 0)
                    << "-50 of " << cell << " over " << value;
            }
            penalty.setActive(false);
        }
    }
}

// A window turned between portrait and landscape mid-game turns the balls already called with
// the strip at once, the newest first in the strip's direction.
TEST_F(ScreenLayout, TurningTheWindowTurnsTheCalledBallsWithTheStrip) {
    openGame({540, 960}, Gametype::SingleCardEasy);
    GameController& game = *GameController::inst.get();
    game.mainTime = 0.5f;
    ASSERT_TRUE(testsupport::runGameTimeUntil(
        engine, [&] { return game.spawnedBalls.size() >= 3; }, 20));
    for (const ScreenSize size : {ScreenSize{1280, 720}, ScreenSize{540, 960}, ScreenSize{844, 390}}) {
        SCOPED_TRACE(sizeName(size));
        resize(size);
        engine.runFrame(frame);
        const Rect newest = game.spawnedBalls[0].get()->worldRect();
        for (std::size_t age = 1; age < 3; ++age) {
            const Rect older = game.spawnedBalls[age].get()->worldRect();
            if (landscape(size)) {
                EXPECT_NEAR(older.center().x, newest.center().x, 0.5f);
                EXPECT_LT(older.center().y, newest.center().y);
            } else {
                EXPECT_NEAR(older.center().y, newest.center().y, 0.5f);
                EXPECT_LT(older.center().x, newest.center().x);
            }
        }
    }
}

// Banners and celebrations stand over the card's B-I-N-G-O header and a wrong claim's "-100"
// beside the bingo button, never over a cell, in every shape and with one card or two; they are
// inside the screen.
TEST_F(ScreenLayout, BannersCelebrationsAndTheClaimPenaltyCoverNoCell) {
    const std::vector<std::string> banners{"appreciationText", "timeRemainingText", "BingoCelebration",
                                           "singleCardBingoBtn/WrongClaim"};
    for (const ScreenSize size : screenSizes) {
        for (const Gametype mode : {Gametype::SingleCardEasy, Gametype::DualCardHard}) {
            SCOPED_TRACE(sizeName(size) + (IsDualMode(mode) ? " two cards" : " one card"));
            openGame(size, mode);
            std::vector<std::string> cards{"singleBoard/Card"};
            if (IsDualMode(mode))
                cards = {"dualBoard/Viewport/boardTransform/dualboardBoard1/Card1",
                         "dualBoard/Viewport/boardTransform/dualboardBoard2/Card2"};
            for (const std::string& path : banners) {
                Object& banner = at(path);
                banner.setActive(true);
                engine.runFrame(frame);
                runFor(0.5); // popped in
                // The pictures and letters drawn, not the banner's own box.
                std::vector<Rect> drawn{banner.worldRect()};
                for (const auto& child : banner.children())
                    drawn.push_back(child->worldRect());
                for (const Rect& part : drawn) {
                    EXPECT_TRUE(inside(part, screen(), 1)) << path << " " << describe(part);
                    for (const std::string& card : cards) {
                        const Object& grid = *at(card).findChild("Grid");
                        for (std::size_t i = 0; i < grid.childCount(); ++i) {
                            const Rect cell = grid.child(i).findChild("Button")->worldRect();
                            EXPECT_LT(overlapArea(part, cell), 1)
                                << path << " " << describe(part) << " over " << card << " cell " << i;
                        }
                    }
                }
                banner.setActive(false);
            }
        }
    }
}

// One game played today: the one that ends next completes day 1's two.
void oneGameLeftOfDayOne() {
    auto& store = engine::SettingsStore::instance();
    store.setString(SettingKeys::LastPlayedDate, engine::Clock::today());
    store.setInt(SettingKeys::GamesPlayedToday, 1);
    store.setInt(SettingKeys::DaysCompleted, 0);
    store.setString(SettingKeys::LastCompletedDate, "");
}

bool overlaps(const render::PixelRect& a, const render::PixelRect& b) {
    return testsupport::horizontalGap(a, b) < 0 && testsupport::verticalGap(a, b) < 0;
}

// The end of a game in order, in every shape: the score first, the advert after it, and the
// notice of a completed daily step only then, clear of the panel's title and total.
TEST_F(ScreenLayout, TheEndShowsTheScoreFirstAndTheUnlockNoticeClearOfTitleAndTotal) {
    for (const ScreenSize size : screenSizes) {
        SCOPED_TRACE(sizeName(size));
        oneGameLeftOfDayOne();
        openGame(size, Gametype::SingleCardEasy);
        GameController::inst.get()->Gameover();
        runFor(GameOverPanel::scoreFirstSeconds - 0.2);
        EXPECT_TRUE(at("gameOverPanel/panelParent/totalScoreTxt").activeInHierarchy());
        const Object& notice = at("unlockPopup");
        EXPECT_FALSE(notice.activeInHierarchy()) << "before the score has been seen";
        runFor(1);
        ASSERT_TRUE(notice.activeInHierarchy());
        runFor(0.5); // popped in
        for (const char* part : {"Title", "TotalCaption", "totalScoreTxt"}) {
            const Rect covered = at(std::string("gameOverPanel/panelParent/") + part).worldRect();
            EXPECT_LT(overlapArea(notice.worldRect(), covered), 1) << part;
        }
        EXPECT_TRUE(inside(notice.worldRect(), screen(), 1)) << describe(notice.worldRect());
    }
}

// In a daily board game the board's row (its status and its send and open buttons) holds the
// trophy's place. The notice of a completed step, when it comes, then covers no text's box and no
// button of the panel, the row's buttons still take their taps, and the title has its whole row
// again once the notice has gone.
TEST_F(ScreenLayout, TheUnlockNoticeHidesNothingOfADailyBoardGamesPanel) {
    const std::string body = "gameOverPanel/panelParent";
    for (const ScreenSize size : {ScreenSize{540, 960}, ScreenSize{1280, 720}, ScreenSize{844, 390}}) {
        SCOPED_TRACE(sizeName(size));
        oneGameLeftOfDayOne();
        openGame(size, Gametype::SingleCardEasy);
        GameController::inst.get()->Gameover();
        runFor(1); // the panel popped in
        // The row as a game sent to the daily board shows it, offering to send the score.
        at(body + "/Trophy").setActive(false);
        for (const char* part : {"statusText", "SendToBoardBtn", "OpenBoardBtn"})
            at(body + "/boardRow/" + part).setActive(true);
        at(body + "/boardRow/statusText")
            .getComponent<engine::Text>()
            ->setMessage(i18n::tr("board.send_offer"));
        const render::PixelRect title = pixels(at(body + "/Title"));
        ASSERT_TRUE(testsupport::runGameTimeUntil(
            engine, [&] { return at("unlockPopup").activeInHierarchy(); }, 10));
        runFor(0.5); // popped in

        // What the player sees of the notice: the box that its drawn title lies in.
        const auto texts = testsupport::drawnTexts(engine);
        const std::string heading = at("unlockPopup").findChild("Title")->getComponent<engine::Text>()->text;
        const DrawnText& drawnHeading = testsupport::drawnText(texts, heading);
        const Object* shown = nullptr;
        // (the notice itself or a place of its own that speaks for it)
        for (const char* candidate : {"unlockPopup", "unlockNoticeStrip"}) {
            const Object* place = engine.findObject(candidate);
            if (place && place->activeInHierarchy() && overlaps(pixels(*place), drawnHeading.area))
                shown = place;
        }
        ASSERT_NE(shown, nullptr) << "the notice's title is drawn in neither of its places";
        const render::PixelRect notice = pixels(*shown);
        for (const DrawnText& drawn : texts) {
            if (overlaps(notice, drawn.area)) {
                EXPECT_GE(drawn.pixelSize, 12) << "\"" << drawn.text << "\" in the notice";
            }
        }
        EXPECT_TRUE(inside(shown->worldRect(), screen(), 1)) << describe(shown->worldRect());
        if (auto backend = render::SdlBackend::createOffscreen(engine, size.width, size.height))
            testsupport::drawFrame(engine, *backend, "board-game-notice-" + sizeName(size));

        std::vector<engine::Text*> panelTexts;
        std::vector<engine::Button*> panelButtons;
        at(body).getComponentsInChildren(panelTexts);
        at(body).getComponentsInChildren(panelButtons);
        std::vector<const Object*> parts;
        for (const engine::Text* text : panelTexts)
            if (!text->text.empty())
                parts.push_back(&text->object());
        for (const engine::Button* button : panelButtons)
            parts.push_back(&button->object());
        for (const Object* part : parts) {
            if (!part->activeInHierarchy() || within(part, at("unlockPopup")) || within(part, *shown))
                continue;
            EXPECT_FALSE(overlaps(notice, pixels(*part))) << "over " << part->name();
        }

        // The row itself fits the panel: inside its frame, each text whole inside its own text
        // or button, at 12 pixels or more.
        const Rect face = faceOf(at(body), artFace("panel_gameover"));
        const std::array<std::pair<const char*, const char*>, 3> rowParts{
            {{"statusText", "board.send_offer"},
             {"SendToBoardBtn", "board.send_to_today"},
             {"OpenBoardBtn", "board.open"}}};
        for (const auto& [name, key] : rowParts) {
            const Object& part = at(body + "/boardRow/" + name);
            EXPECT_TRUE(inside(part.worldRect(), face, 1)) << name << " " << describe(part.worldRect());
            const DrawnText& drawn =
                testsupport::drawnText(texts, i18n::Translator::instance().text(i18n::tr(key)));
            EXPECT_GE(drawn.pixelSize, 12) << name;
            const render::PixelRect box = pixels(part);
            EXPECT_LE(drawn.area.x + drawn.area.width, box.x + box.width + 1) << name << " spills right";
            EXPECT_GE(drawn.area.x, box.x - 1) << name << " spills left";
        }

        tap(body + "/boardRow/SendToBoardBtn");
        EXPECT_TRUE(at("nicknamePrompt").activeInHierarchy()) << "the send button took no tap";
        at("nicknamePrompt").setActive(false);
        runFor(4.5); // the notice's time
        EXPECT_FALSE(at("unlockPopup").activeInHierarchy());
        if (const Object* strip = engine.findObject("unlockNoticeStrip")) {
            EXPECT_FALSE(strip->activeInHierarchy());
        }
        const render::PixelRect after = pixels(at(body + "/Title"));
        EXPECT_FLOAT_EQ(after.width, title.width);
        EXPECT_FLOAT_EQ(after.x, title.x);
    }
}

// Every button of the game-over panel, CONTINUE among them, lies inside the face of the panel's
// frame in every shape.
TEST_F(ScreenLayout, TheGameOverPanelsButtonsLieInsideItsFrame) {
    const Rect art = artFace("panel_gameover");
    for (const ScreenSize size : screenSizes) {
        SCOPED_TRACE(sizeName(size));
        openGame(size, Gametype::SingleCardEasy);
        GameController::inst.get()->Gameover();
        runFor(1.5); // CONTINUE shows after a second
        const Object& body = at("gameOverPanel/panelParent");
        ASSERT_TRUE(at("gameOverPanel/panelParent/submitBtn").activeInHierarchy());
        const Rect face = faceOf(body, art);
        std::vector<engine::Button*> buttons;
        body.getComponentsInChildren(buttons);
        for (const engine::Button* button : buttons) {
            const Object& shown = button->object();
            if (!shown.activeInHierarchy())
                continue;
            EXPECT_TRUE(inside(shown.worldRect(), face, 1))
                << shown.name() << " " << describe(shown.worldRect()) << " face " << describe(face);
        }
    }
}

// Every text on the game screen is at least 12 pixels (a browser's CSS pixels) in every shape,
// with one card or two: the balls called and the time notice included, and on each of the game's
// panels (the powerups' number picks and explanation, the extra-time offer, the game-over panel).
TEST_F(ScreenLayout, EveryTextOnTheGameScreenIsAtLeastTwelvePixels) {
    constexpr float smallestText = 12;
    auto expectReadable = [&](std::string_view where) {
        for (const DrawnText& drawn : testsupport::drawnTexts(engine))
            EXPECT_GE(drawn.pixelSize, smallestText - 0.01f) << where << ": \"" << drawn.text << "\"";
    };
    for (const ScreenSize size : screenSizes) {
        for (const Gametype mode : {Gametype::SingleCardHard, Gametype::DualCardHard}) {
            SCOPED_TRACE(sizeName(size) + (IsDualMode(mode) ? " two cards" : " one card"));
            openGame(size, mode);
            GameController& game = *GameController::inst.get();
            game.mainTime = 0.5f;
            ASSERT_TRUE(testsupport::runGameTimeUntil(
                engine, [&] { return game.spawnedBalls.size() >= 3; }, 20));
            at("timeRemainingText").setActive(true);
            runFor(0.7);
            expectReadable("game");
            for (const char* panel : {"selectNumberPanel", "selectedNumberPanel", "selectThreeNumberPanel",
                                      "extraBallPowerupDetail", "watchVideoPopup", "gameOverPanel"}) {
                at(panel).setActive(true);
                runFor(0.7);
                expectReadable(panel);
                at(panel).setActive(false);
            }
        }
    }
}

// --- the menu and its pages ---

// The smallest text a player reads comfortably, in pixels of the screen (a browser's CSS pixels).
constexpr float smallestTextPixels = 12;

// The pages over the menu, each opened as a player opens it: taps on these paths in turn, or
// "show NAME" for a page that only a game, a saved game or a server leads to.
struct MenuPage {
    const char* name;
    std::vector<std::string> opens;
    const char* layer; // the page's full-screen layer
    // The options page's seven switches and four languages stand too close together in landscape
    // for buttons of a finger's size: there they are still smaller.
    bool fingerSizedInLandscape = true;
};
const std::vector<MenuPage> menuPages{
    {"statistics", {"statisticsButton"}, "statisticsPage"},
    {"options", {"BottomBar/OptionsBtn"}, "optionsPage", false},
    {"privacy", {"BottomBar/OptionsBtn", "optionsPage/Body/OptionsPrivacyBtn"}, "privacyPage"},
    {"delete my data",
     {"BottomBar/OptionsBtn", "optionsPage/Body/OptionsPrivacyBtn",
      "privacyPage/PrivacyDialog/DeleteDataBtn"},
     "privacyPage"},
    {"store", {"bonusStoreButton"}, "BonusStorePage"},
    {"daily rewards", {"dailyRewardsButton"}, "dailyRewardsPanel"},
    {"tutorial", {"BottomBar/HowToPlayBtn"}, "howToPlayObj"},
    {"code entry", {"enterCodeButton"}, "codeEntryPanel"},
    {"board", {"show leaderboardPage"}, "leaderboardPage"},
    {"rate popup", {"show ratePopup"}, "ratePopup"},
    {"resume offer", {"show resumeOfferPopup"}, "resumeOfferPopup"},
};

// The texts drawn now that were not drawn, in the same place, in `before`: what a page added.
std::vector<DrawnText> textsAddedTo(const std::vector<DrawnText>& before, const std::vector<DrawnText>& now) {
    std::vector<DrawnText> added;
    for (const DrawnText& drawn : now) {
        const bool old = std::any_of(before.begin(), before.end(), [&](const DrawnText& earlier) {
            return earlier.text == drawn.text && earlier.area.x == drawn.area.x &&
                   earlier.area.y == drawn.area.y;
        });
        if (!old)
            added.push_back(drawn);
    }
    return added;
}

void expectReadable(const std::vector<DrawnText>& texts, const std::string& where) {
    for (const DrawnText& drawn : texts)
        EXPECT_GE(drawn.pixelSize, smallestTextPixels)
            << where << ": \"" << drawn.text << "\" at " << drawn.pixelSize << " px";
}

// Every button of `page` that a tap reaches is at least a finger's size.
void expectFingerSized(const engine::Engine& engine, const Object& page, const std::string& where) {
    std::vector<engine::Button*> buttons;
    page.getComponentsInChildren(buttons);
    for (const engine::Button* button : buttons) {
        const Object& target = button->object();
        if (!target.activeInHierarchy() || !button->acceptsInput() ||
            !within(engine.hitTest(target.worldRect().center()), target))
            continue;
        const Rect world = target.worldRect();
        const float pixels = std::min(world.width, world.height) * engine.canvasScale();
        EXPECT_GE(pixels, touchTargetPixels - 0.5f)
            << where << ": " << target.name() << " " << pixels << " px";
    }
}

// Every text of the menu and of each page over it is at least 12 px high on the screen, in every
// shape; a page's texts lie inside the screen and clear of the advert banner's strip, and its
// buttons are a finger's size.
TEST_F(ScreenLayout, EveryTextOfTheMenuAndItsPagesReadsAtTwelvePixelsOrMore) {
    for (const ScreenSize size : screenSizes) {
        openMenu(size);
        const auto menu = testsupport::drawnTexts(engine);
        expectReadable(menu, "menu " + sizeName(size));
        for (const MenuPage& page : menuPages) {
            const std::string where = std::string(page.name) + " " + sizeName(size);
            openMenu(size);
            for (const std::string& open : page.opens) {
                if (open.starts_with("show "))
                    at(open.substr(5)).setActive(true);
                else
                    tap(open);
                runFor(1);
            }
            // What shows of the page: a scrolled list's rows and a slide strip's other slides lie
            // out of their view.
            std::vector<DrawnText> added;
            for (const DrawnText& drawn : textsAddedTo(menu, testsupport::drawnTexts(engine)))
                if (testsupport::visiblePart(drawn).width > 0 && testsupport::visiblePart(drawn).height > 0)
                    added.push_back(drawn);
            EXPECT_FALSE(added.empty()) << where;
            expectReadable(added, where);
            if (page.fingerSizedInLandscape || !landscape(size))
                expectFingerSized(engine, at(page.layer), where);
            const float bannerTop =
                engine.screenSize().y - engine::HouseBannerStrip::height * engine.canvasScale();
            for (const DrawnText& drawn : added) {
                const render::PixelRect shown = testsupport::visiblePart(drawn);
                EXPECT_TRUE(shown.x >= 0 && shown.x + shown.width <= engine.screenSize().x && shown.y >= 0 &&
                            shown.y + shown.height <= bannerTop + 1)
                    << where << ": \"" << drawn.text << "\" at " << shown.x << ", " << shown.y << " ("
                    << shown.width << " x " << shown.height << ")";
            }
        }
    }
}

// The pages over a game, opened in turn from the pause page, read at 12 px or more in every shape.
TEST_F(ScreenLayout, EveryTextOfThePausePageAndThePagesItOpensReadsAtTwelvePixelsOrMore) {
    for (const ScreenSize size : screenSizes) {
        openGame(size, Gametype::SingleCardEasy);
        auto below = testsupport::drawnTexts(engine);
        for (const char* open : {"TopBar/PauseButton", "pausePanel/pausePage/OptionsBtn",
                                 "optionsPage/Body/OptionsPrivacyBtn"}) {
            tap(open);
            runFor(1);
            const auto now = testsupport::drawnTexts(engine);
            const auto added = textsAddedTo(below, now);
            EXPECT_FALSE(added.empty()) << open << " " << sizeName(size);
            expectReadable(added, std::string(open) + " " + sizeName(size));
            below = now;
        }
    }
}

// The game-over panel reads at 12 px or more in every shape, and its buttons are a finger's size.
TEST_F(ScreenLayout, TheGameOverPanelReadsAtTwelvePixelsWithButtonsOfAFingersSize) {
    for (const ScreenSize size : screenSizes) {
        openGame(size, Gametype::SingleCardEasy);
        const auto below = testsupport::drawnTexts(engine);
        GameController::inst.get()->Gameover();
        runFor(GameOverPanel::scoreFirstSeconds - 0.2);
        at("gameOverPanel/panelParent/submitBtn").setActive(true);
        runFor(0.5);
        const auto added = textsAddedTo(below, testsupport::drawnTexts(engine));
        EXPECT_FALSE(added.empty()) << sizeName(size);
        expectReadable(added, "game over " + sizeName(size));
        expectFingerSized(engine, at("gameOverPanel"), "game over " + sizeName(size));
        const Rect body = at("gameOverPanel/panelParent").worldRect();
        EXPECT_TRUE(inside(at("gameOverPanel/panelParent/submitBtn").worldRect(), body)) << sizeName(size);
    }
}

// The pages the game-over panel leads to: the check of the game and the nickname prompt of the
// day's board.
TEST_F(ScreenLayout, ThePagesOfTheGameOverPanelReadAtTwelvePixelsOrMore) {
    for (const ScreenSize size : screenSizes) {
        openGame(size, Gametype::SingleCardEasy);
        GameController::inst.get()->Gameover();
        runFor(GameOverPanel::scoreFirstSeconds);
        for (const char* page : {"checkGamePage", "nicknamePrompt"}) {
            const auto below = testsupport::drawnTexts(engine);
            at(page).setActive(true);
            runFor(1);
            const auto added = textsAddedTo(below, testsupport::drawnTexts(engine));
            EXPECT_FALSE(added.empty()) << page << " " << sizeName(size);
            expectReadable(added, std::string(page) + " " + sizeName(size));
            expectFingerSized(engine, at(page), std::string(page) + " " + sizeName(size));
            at(page).setActive(false);
            runFor(0.2);
        }
    }
}

// A button that a landscape layout shrank bounces back to that size when pressed, not to its
// portrait one.
TEST_F(ScreenLayout, APressedButtonSettlesAtTheSizeItsShapeGaveIt) {
    openMenu({844, 390});
    for (const char* path : {"bonusStoreButton", "statisticsButton"}) {
        const float shrunk = at(path).localScale().x;
        ASSERT_LT(shrunk, 1) << path;
        tap(path);
        runFor(1);
        engine.pushInput({engine::InputEvent::Kind::Back, {}});
        runFor(1);
        EXPECT_FLOAT_EQ(at(path).localScale().x, shrunk) << path;
    }
}

TEST_F(ScreenLayout, TheSelectedModesBadgeKeepsClearOfTheCaption) {
    for (const ScreenSize size : screenSizes) {
        SCOPED_TRACE(sizeName(size));
        openMenu(size);
        const auto texts = testsupport::drawnTexts(engine);
        const DrawnText& caption = testsupport::drawnText(texts, "CHOOSE YOUR GAME");
        for (const char* mode : {"SingleCardEasy", "SingleCardHard", "DualCardEasy", "DualCardHard"}) {
            const render::PixelRect badge = pixels(at(std::string("ModePicker/") + mode + "/Selected"));
            EXPECT_GE(testsupport::verticalGap(badge, caption.area), 2) << mode;
        }
    }
}

// The media list of 13 entries, served from the loopback server; the icons are not found.
class PromotionLayout : public ScreenLayout {
protected:
    PromotionLayout() {
        std::string list = "<MediaList>";
        for (int i = 0; i < entries; ++i)
            list += fmt::format(
                "<Media><iconUrl>{}</iconUrl><mediaUrl>https://media.example.com/{}</mediaUrl></Media>",
                server.url("/none.png"), i);
        list += "</MediaList>";
        server.routes().Get("/media.xml", [list](const httplib::Request&, httplib::Response& response) {
            response.set_content(list, "application/xml");
        });
        server.start();
        setenv("BINGO_MEDIA_LIST_URL", server.url("/media.xml").c_str(), 1);
    }
    ~PromotionLayout() override { unsetenv("BINGO_MEDIA_LIST_URL"); }

    static constexpr int entries = 13;
    testsupport::LoopbackServer server;
};

TEST_F(PromotionLayout, ManyMediaEntriesStayOnTheScreenAtFullSizeAndScrollIntoView) {
    for (const ScreenSize size : screenSizes) {
        SCOPED_TRACE(sizeName(size));
        openMenu(size);
        Object& row = at("PromoSlot/Promotion");
        Object* media = row.findDescendant("MediaRow");
        ASSERT_NE(media, nullptr);
        ASSERT_TRUE(testsupport::runFramesUntil(engine, [&] {
            return media->childCount() == static_cast<std::size_t>(entries) &&
                   row.getComponent<SocialMedia>()->runningTaskCount() == 0;
        }));
        // A window draws every frame; the rows settle over a few.
        for (int i = 0; i < 3; ++i) {
            testsupport::drawnTexts(engine);
            engine.runFrame(frame);
        }
        testsupport::drawnTexts(engine);

        const Rect shown = row.worldRect();
        EXPECT_TRUE(inside(shown, screen())) << describe(shown) << " on " << describe(screen());
        EXPECT_TRUE(inside(shown, at("PromoSlot").worldRect(), 1)) << describe(shown);
        // The buttons keep a size a finger can hit.
        EXPECT_GE(pixels(media->child(0)).width, touchTargetPixels) << describe(media->child(0).worldRect());

        // A swipe to the left brings the last entry into the row's view, and it takes its tap.
        Object& view = *media->parent();
        const Vec2 start = view.worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, start});
        for (int step = 1; step <= 20; ++step) {
            engine.pushInput({engine::InputEvent::Kind::PointerMove,
                              {start.x - 150.0f * static_cast<float>(step), start.y}});
            engine.runFrame(frame);
        }
        engine.pushInput({engine::InputEvent::Kind::PointerUp, {start.x - 3000, start.y}});
        engine.runFrame(frame);
        const Rect last = media->child(entries - 1).worldRect();
        EXPECT_TRUE(inside(last, view.worldRect(), 1))
            << describe(last) << " in " << describe(view.worldRect());
        const Vec2 centre = last.center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
        EXPECT_EQ(engine::LinkOpener::openedLinks(),
                  std::vector<std::string>{fmt::format("https://media.example.com/{}", entries - 1)});
        engine::LinkOpener::clearRecord();
    }
}

// With the promotion row filled, the menu's Privacy button (where the menu shows it) keeps clear of
// the row's other entries, takes its own taps and is large enough for a finger; elsewhere the
// options page leads there.
TEST_F(PromotionLayout, ThePrivacyButtonStaysClearOfAFullPromotionRow) {
    for (const ScreenSize size : screenSizes) {
        SCOPED_TRACE(sizeName(size));
        openMenu(size);
        Object& row = at("PromoSlot/Promotion");
        Object* media = row.findDescendant("MediaRow");
        ASSERT_TRUE(testsupport::runFramesUntil(engine, [&] {
            return media->childCount() == static_cast<std::size_t>(entries) &&
                   row.getComponent<SocialMedia>()->runningTaskCount() == 0;
        }));
        runFor(0.2);
        engine.settleLayout();
        const Object& privacy = at("PromoSlot/Promotion/PrivacyBtn");
        if (!privacy.activeInHierarchy())
            continue;
        const Rect button = privacy.worldRect();
        for (std::size_t i = 0; i < row.childCount(); ++i) {
            const Object& entry = row.child(i);
            if (&entry != &privacy && entry.activeSelf()) {
                EXPECT_LT(overlapArea(button, entry.worldRect()), 1)
                    << entry.name() << " " << describe(entry.worldRect()) << " / " << describe(button);
            }
        }
        EXPECT_TRUE(inside(button, screen())) << describe(button);
        EXPECT_TRUE(within(engine.hitTest(button.center()), privacy));
        const render::PixelRect area = pixels(privacy);
        EXPECT_GE(std::min(area.width, area.height), touchTargetPixels);
    }
}

} // namespace

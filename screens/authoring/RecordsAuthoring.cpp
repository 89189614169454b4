/*
 * Lays out the pages through which the player looks back at games: the check page of a played
 * game, the code entry panel and the statistics page, together with the menu tile and buttons that
 * lead to them. Each page builder here puts a controller component on a dimmed layer, places the
 * portrait layout under a "Body", and stores weak references to the texts, faces and buttons in
 * the controller's fields. It then describes the landscape arrangement as blocks of that same
 * layout and leaves the page inactive. Clicks travel back through handlers bound to the
 * controller's methods. `buildRecordsMenu` serves the menu and `buildGameCodeRow` adds a row to a
 * given body; each gets a check page of its own.
 */
#include "screens/authoring/RecordsAuthoring.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "records/GameCode.h"
#include "rules/Gametype.h"
#include "screens/CheckGamePage.h"
#include "screens/CodeEntryPanel.h"
#include "screens/DailyGameTile.h"
#include "screens/GameCodeText.h"
#include "screens/StatisticsPage.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/BoardAuthoring.h"
#include "screens/authoring/LandscapePage.h"

#include <array>
#include <fmt/format.h>
#include <string>
#include <tuple>

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using namespace authoring;

const Color blueFallback = Color::hex(0x3D7BF7);
const Color roundFallback = Color::hex(0x2F8BFF);
// Nearly transparent, so that the panel shows through; it also tints every other row of the
// statistics table.
const Color chartWell = Color{0.11f, 0.17f, 0.33f, 0.08f};
const Color reactionInk = Color::hex(0x3D7BF7);
const Color totalsInk = Color::hex(0xF0A21C);
// The letters' colours, B to O, as the game's balls show them.
const std::array<Color, 5> letterColors{Color::hex(0x3D7BF7), Color::hex(0xE84A5F), Color::hex(0x2EB872),
                                        Color::hex(0x8E7CC3), Color::hex(0xF0A21C)};

// Shared by the caption buttons of these pages. `iconScale` matters only to "ReplayCallsBtn", the
// one button here that passes an icon.
constexpr CaptionLook recordCaptions{.iconScale = 0.6f, .captionY = 4, .captionMargin = 30, .outline = 3};

// Makes a click on `opener` show `page`; the opener's own button when it has one.
void opensOnClick(Object& opener, Object& page) {
    // The handler keeps a weak handle and looks the page up on each click, so a click after the
    // page is gone does nothing.
    auto open = [target = page.handle()] {
        if (Object* shown = target.get())
            shown->setActive(true);
    };
    // Handlers add up: a button that already does something keeps doing it and opens the page as
    // well.
    if (auto* existing = opener.getComponent<engine::Button>())
        existing->addClickHandler(std::move(open));
    else
        button(opener, std::move(open));
}

Object& closeButton(Object& parent, Vec2 position, std::function<void()> onClick) {
    Object& close = place(parent, "closeButton", position, {110, 110});
    image(close, "btn_round", roundFallback);
    decoration(place(close, "Icon", {0, 4}, {62, 62}), "menu_icon_close", white);
    button(close, std::move(onClick));
    // The face shows only a cross, so the name is what a screen reader has to announce.
    accessibleName(close, tr("access.close"));
    return close;
}

// A number on a tinted cell face: a card cell or a ball of the order.
CheckGamePage::Slot numberSlot(Object& parent, std::string name, Vec2 position, float size, float fontSize) {
    Object& slot = place(parent, std::move(name), position, {size, size});
    auto& face = decoration(slot, "cell", white);
    // Starts empty on a white face. The page's controller gets weak references to both parts and
    // can set the digit and the tint separately.
    auto& number = label(slot, "Number", {0, 3}, {size, size}, {}, fontSize, ink);
    number.wrap = false;
    return {engine::ref(&face), engine::ref(&number)};
}

// Each call creates a separate hidden page with its own controller under `root`. The component is
// returned so that the caller decides how the page opens: `buildGameCodeRow` just activates its
// object, while the statistics page goes through `ShowLastGames`.
CheckGamePage& buildCheckPage(Object& root) {
    Object& page = dimmedLayer(root, "checkGamePage");
    auto& check = page.addComponent<CheckGamePage>();
    check.letterColors = letterColors;
    check.uncalledColor = Color{0.78f, 0.78f, 0.84f, 1};
    check.cellColor = white;
    check.calledCellColor = Color::hex(0xFFE27A);
    check.daubedCellColor = Color::hex(0x7FD9A8);
    check.missedCellColor = Color::hex(0xF7A072);

    Object& body = place(page, "Body", {0, 0}, {1010, 1760});
    image(body, "panel_popup", panelFallback);
    popInOnShow(page, body, 0.35f);
    label(body, "Title", {0, 790}, {800, 100}, tr("check.title"), 64, ink);
    check.codeText = engine::ref(&label(body, "codeText", {0, 705}, {800, 80}, {}, 58, gold, 4));
    // The last games, one at a time, when the page opens from the statistics page.
    Object& older =
        captionButton(body, "OlderBtn", {-390, 705}, {110, 90}, "btn_blue", blueFallback, verbatim("<"), 50,
                      call(check, &CheckGamePage::Older), PressMotion::Bounce, {}, recordCaptions);
    Object& newer =
        captionButton(body, "NewerBtn", {390, 705}, {110, 90}, "btn_blue", blueFallback, verbatim(">"), 50,
                      call(check, &CheckGamePage::Newer), PressMotion::Bounce, {}, recordCaptions);
    // Both arrows start hidden; the controller holds their handles, so it can show them when there
    // are several games to step through.
    older.setActive(false);
    newer.setActive(false);
    check.olderButton = older.handle();
    check.newerButton = newer.handle();
    message(body, "Explanation", {0, 625}, {900, 90}, tr("check.explanation"), 34);

    check.dealtText =
        engine::ref(&label(body, "CardsCaption", {0, 545}, {800, 56}, tr("check.cards"), 40, softInk));
    // A card is 5 * 82 = 410 wide. Centred at -250 and 250, the two cover -455 to -45 and 45 to
    // 455, which leaves 90 between them and stays inside the 1010-wide body.
    constexpr float cell = 82;
    constexpr std::array<float, 2> cardX{-250, 250};
    for (std::size_t card = 0; card < 2; ++card) {
        Object& view =
            place(body, fmt::format("Card_{}", card + 1), {cardX[card], 310}, {cell * 5, cell * 5});
        for (int i = 0; i < 25; ++i) {
            // Row by row from the top left, with y up: cell 0 is at (-164, 164), cell 12 at the
            // centre and cell 24 at (164, -164). The slots are appended in this order, so the
            // index in `check.cards[card]` is the cell number. Faces are 4 smaller than the pitch,
            // which makes the gaps.
            const Vec2 at{(static_cast<float>(i % 5) - 2) * cell, (2 - static_cast<float>(i / 5)) * cell};
            check.cards[card].push_back(numberSlot(view, fmt::format("Cell_{}", i), at, cell - 4, 36));
        }
        if (card == 1)
            check.secondCard = view.handle();
        else
            check.firstCard = view.handle();
    }
    // Two places for the first card: the middle of the body, and the left-hand place where it was
    // built above. Both repeat the cards' height of 310, so a change to one has to be made in the
    // other.
    check.firstCardAlone = {0, 310};
    check.firstCardBeside = {cardX[0], 310};
    message(body, "Legend", {0, 78}, {900, 44}, tr("check.legend"), 28);

    label(body, "BallsCaption", {0, 20}, {800, 56}, tr("check.balls"), 40, softInk);
    constexpr float ball = 60;
    constexpr int perRow = 15;
    for (int i = 0; i < 75; ++i) {
        // Five rows of 15, with slot 0 at (-434, -45) and slot 74 at (434, -301). The lowest faces
        // end at -331, above the status line, whose box begins at -360. `check.balls` keeps the
        // same order, so its index gives the place in the grid.
        const Vec2 at{(static_cast<float>(i % perRow) - 7) * (ball + 2),
                      -45 - static_cast<float>(i / perRow) * (ball + 4)};
        check.balls.push_back(numberSlot(body, fmt::format("Ball_{}", i), at, ball, 28));
    }
    auto& status = label(body, "statusText", {0, -395}, {900, 70}, {}, 38, ink);
    status.bold = false;
    check.statusText = engine::ref(&status);

    captionButton(body, "ReplayCallsBtn", {0, -525}, {520, 130}, "btn_blue", blueFallback,
                  tr("check.replay_calls"), 46, call(check, &CheckGamePage::Replay), PressMotion::Bounce,
                  "icon_replay", recordCaptions);
    captionButton(body, "CloseBtn", {0, -680}, {420, 120}, "btn_green", greenFallback, tr("common.close"), 46,
                  call(check, &CheckGamePage::Close), PressMotion::Bounce, {}, recordCaptions);
    // A second way out beside the green button, with the same handler. The position comes back as
    // `from` in the first landscape block below, as other portrait positions do in theirs, so
    // moving something here means adjusting its block too.
    closeButton(body, {430, 790}, call(check, &CheckGamePage::Close));
    // Landscape: the title, the code and the cards (large enough for their FREE) on the left; the
    // explanation, the balls, the status, the legend and the buttons on the right.
    arrangeInLandscape(page, body, landscapePagePosition, {2280, 860},
                       {{.top = 850, .bottom = 750, .from = {430, 790}, .to = {1080, 370}, .left = 300},
                        {.top = 850, .bottom = 660, .from = {0, 747}, .to = {-470, 332}},
                        {.top = 660, .bottom = 580, .from = {0, 625}, .to = {500, 370}},
                        {.top = 560, .bottom = 150, .from = {0, 330}, .to = {-470, -110}, .scale = 1.2f},
                        {.top = 100, .bottom = 60, .from = {0, 78}, .to = {590, -200}},
                        {.top = 40, .bottom = -420, .from = {0, -190}, .to = {590, 80}},
                        {.top = -460, .bottom = -600, .from = {0, -525}, .to = {370, -320}},
                        {.top = -600, .bottom = -760, .from = {0, -680}, .to = {845, -320}}});
    // Opening a page is no more than activating this object, so it has to start inactive.
    page.setActive(false);
    return check;
}

// --- the menu ---

void buildDailyTile(Object& root) {
    Object& tile = place(root, "dailyGameTile", {-165, 497}, {640, 140});
    image(tile, "menu_tile", white);
    // The controller sits on the tile itself, which is also the button that starts the daily game;
    // the two texts it keeps up to date are handed over at the end.
    auto& daily = tile.addComponent<DailyGameTile>();
    button(tile, call(daily, &DailyGameTile::PlayDailyGame));
    decoration(place(tile, "Icon", {-262, 18}, {84, 84}), "trophy", gold);
    // The box runs from -170 to 170, between the icon, which ends at -220, and the board button,
    // which begins at 180. With wrapping off, a long title stays on one line.
    auto& title = label(tile, "Title", {0, 36}, {340, 56}, tr("daily_game.title"), 44, ink);
    title.horizontalAlign = render::HorizontalAlign::Left;
    title.wrap = false;
    // A neutral colour: a streak of 0 days is news, not an error.
    auto& streak = label(tile, "streakText", {0, -6}, {340, 42}, {}, 34, softInk);
    streak.horizontalAlign = render::HorizontalAlign::Left;
    streak.wrap = false;
    // Across the tile's foot, under the icon too: the longest of its lines.
    auto& today = message(tile, "todayText", {20, -38}, {540, 36}, {}, 28);
    today.horizontalAlign = render::HorizontalAlign::Left;
    today.wrap = false;
    // The day's board, on the tile's right, above its foot.
    Object& board = place(tile, "boardButton", {245, 16}, {130, 84});
    image(board, "btn_blue", blueFallback);
    auto& boardCaption = label(board, "Caption", {0, 4}, {120, 76}, tr("board.short"), 30, white, 3);
    boardCaption.wrap = false;
    // "CLASSEMENT", "RANGLISTE": a long word shrinks to fit the small button.
    boardCaption.minFontSize = 14;
    // This also builds the leaderboard page, under `root` and not under the tile. The board has
    // only a face and a caption so far, so `opensOnClick` gives it a button of its own, apart from
    // the tile's.
    opensOnClick(board, buildLeaderboardPage(root));
    daily.boardButton = board.handle();
    daily.streakText = engine::ref(&streak);
    daily.todayText = engine::ref(&today);
}

// Builds the panel on which a game code is put together. The mode buttons call `SelectMode`, the
// keys call `Type`, and DELETE and DEAL call their namesakes; `CodeEntryPanel` holds the state and
// answers through `codeText`, `messageText` and the mode faces. A click on `opener`, which must
// already exist, shows the panel.
void buildCodeEntry(Object& root, Object& opener) {
    Object& page = dimmedLayer(root, "codeEntryPanel");
    auto& entry = page.addComponent<CodeEntryPanel>();
    entry.modeColor = Color{0.8f, 0.84f, 0.95f, 1};
    entry.selectedModeColor = Color::hex(0xFFD34E);

    Object& body = place(page, "Body", {0, 0}, {960, 1540});
    image(body, "panel_popup", panelFallback);
    popInOnShow(page, body, 0.35f);
    label(body, "Title", {0, 670}, {760, 100}, tr("code.title"), 62, ink);
    Object& display = place(body, "Display", {0, 535}, {720, 120});
    image(display, "pill_panel", Color::hex(0x4B2C91));
    entry.codeText = engine::ref(&label(display, "codeText", {0, 4}, {680, 110}, {}, 66, ink));
    auto& note = message(body, "messageText", {0, 430}, {860, 60}, {}, 34);
    entry.messageText = engine::ref(&note);

    for (int i = 0; i < 4; ++i) {
        // Relies on the four modes being the values 0 to 3 of `Gametype`. `modeButtons` is filled
        // in the same order, so entry i is the face of mode i, which the controller needs to mark
        // the selected one.
        const auto mode = static_cast<Gametype>(i);
        Object& choice = place(body, fmt::format("Mode_{}", GameCode::Prefix(mode)),
                               {(static_cast<float>(i) - 1.5f) * 215, 320}, {200, 100});
        auto& face = image(choice, "cell", white);
        label(choice, "Label", {0, 3}, {190, 90}, verbatim(GameCode::Prefix(mode)), 44, ink).wrap = false;
        // The mode is captured by value, since the loop variable is gone by the time of a click;
        // the panel is captured weakly and checked first.
        button(choice, [target = engine::ref(&entry), mode] {
            if (CodeEntryPanel* live = target.get())
                live->SelectMode(mode);
        });
        entry.modeButtons.push_back(engine::ref(&face));
    }

    constexpr float key = 100;
    constexpr float pitch = 108;
    for (std::size_t i = 0; i < GameCode::Alphabet.size(); ++i) {
        const char character = GameCode::Alphabet[i];
        // Eight keys to a row: key 0 is at (-378, 175) and key 8 starts the next row at (-378,
        // 67). There is room for four rows, 32 characters, the last at -149. A fifth row at -257
        // would run into DELETE and DEAL, whose boxes begin at -270 and -265.
        const Vec2 at{(static_cast<float>(i % 8) - 3.5f) * pitch, 175 - static_cast<float>(i / 8) * pitch};
        Object& pressed = place(body, fmt::format("Key_{}", character), at, {key, key});
        image(pressed, "cell", white);
        // The string constructor takes a count and a character, which turns the single key
        // character into a text of length one.
        label(pressed, "Label", {0, 3}, {key, key}, verbatim(std::string(1, character)), 50, ink);
        button(pressed, [target = engine::ref(&entry), character] {
            if (CodeEntryPanel* live = target.get())
                live->Type(character);
        });
    }
    // DELETE covers -410 to -70 and DEAL -30 to 410, so the pair is centred on x = 0 although the
    // buttons differ in width. The landscape block that moves them together uses that centre.
    captionButton(body, "DeleteBtn", {-240, -330}, {340, 120}, "btn_red", Color::hex(0xE84A5F),
                  tr("code.delete"), 44, call(entry, &CodeEntryPanel::Delete), PressMotion::Bounce, {},
                  recordCaptions);
    captionButton(body, "DealBtn", {190, -330}, {440, 130}, "btn_green", greenFallback, tr("code.deal"), 52,
                  call(entry, &CodeEntryPanel::Deal), PressMotion::Bounce, {}, recordCaptions);
    message(body, "Hint", {0, -480}, {860, 110}, tr("code.explanation"), 34);
    closeButton(body, {410, 670}, call(entry, &CodeEntryPanel::Close));
    // Landscape: the code, the modes (two by two) and the hint on the left; the keys, grown to a
    // finger's size, and DELETE and DEAL on the right.
    constexpr float keysScale = 1.34f;
    // A vector and not a plain list, because the mode blocks are computed in a loop. The close
    // button's block is limited by `left` and stands ahead of the wider block that covers the same
    // heights.
    std::vector<LandscapeBlock> blocks{
        {.top = 720, .bottom = 620, .from = {410, 670}, .to = {1060, 370}, .left = 300},
        {.top = 720, .bottom = 400, .from = {0, 535}, .to = {-640, 245}},
    };
    for (int i = 0; i < 4; ++i) {
        // The same formula as for the portrait mode buttons; the two must stay equal. The four
        // share one band of heights, so only `left` and `right`, 100 to either side of the centre,
        // tell them apart: mode 0 is at -322.5 and takes -422.5 to -222.5.
        const float x = (static_cast<float>(i) - 1.5f) * 215;
        // Modes 0 and 1 form the upper row and 2 and 3 the lower: mode 0 goes to (-783, 30), mode
        // 3 to (-497, -115). At scale 1.33 a button is 266 by 133, which leaves gaps of 20 across
        // and about 12 down.
        blocks.push_back({.top = 370,
                          .bottom = 270,
                          .from = {x, 320},
                          .to = {-640 + (i % 2 == 0 ? -143.0f : 143.0f), i < 2 ? 30.0f : -115.0f},
                          .scale = 1.33f,
                          .left = x - 100,
                          .right = x + 100});
    }
    // 13 is the middle of four key rows, (175 - 149) / 2. Scaled by 1.34, a key of 100 becomes
    // 134, and the 856-wide block about 1147. Another row of keys would change both the centre and
    // the range.
    blocks.push_back({.top = 230, .bottom = -200, .from = {0, 13}, .to = {420, 80}, .scale = keysScale});
    blocks.push_back({.top = -280, .bottom = -380, .from = {0, -330}, .to = {420, -330}});
    blocks.push_back({.top = -420, .bottom = -540, .from = {0, -480}, .to = {-640, -300}});
    arrangeInLandscape(page, body, landscapePagePosition, {2240, 860}, std::move(blocks));
    page.setActive(false);

    opensOnClick(opener, page);
}

// A chart on a light well, with its caption above and its scale at its top left.
engine::Chart& chartWithCaption(Object& body, std::string name, float y, i18n::Message caption,
                                engine::Chart::Style style, Color colour,
                                engine::WeakRef<engine::Text>& scale) {
    // Everything is placed relative to `y`, the centre of the well: from the caption's top at y +
    // 175 down to the end marks at y - 158. For the first chart, at 165, that is 340 to 7, and the
    // landscape blocks of the charts are cut to match.
    auto& title = label(body, name + "Caption", {0, y + 150}, {920, 50}, std::move(caption), 34, ink);
    title.wrap = false;
    Object& well = place(body, name + "Well", {0, y}, {900, 230});
    well.addComponent<engine::Image>().color = chartWell;
    Object& area = place(well, name, {20, 0}, {840, 200});
    auto& chart = area.addComponent<engine::Chart>();
    chart.style = style;
    chart.color = colour;
    // The chart only displays, so it leaves taps to what lies below it.
    chart.blocksTaps = false;
    auto& top = label(well, name + "Scale", {-395, 95}, {110, 36}, {}, 26, softInk);
    top.horizontalAlign = render::HorizontalAlign::Left;
    top.bold = false;
    // The second result: the chart is returned, and the text of its scale goes out through the
    // parameter, empty until the controller writes it.
    scale = engine::ref(&top);
    for (const auto& [end, x, align] : {std::tuple{"stats.oldest", -380.0f, render::HorizontalAlign::Left},
                                        std::tuple{"stats.latest", 380.0f, render::HorizontalAlign::Right}}) {
        // `end` serves twice, as the translation key and as the ending of the object's name, which
        // keeps the two marks of a chart distinct. Each mark is aligned towards its outer side.
        auto& mark = label(body, name + end, {x, y - 140}, {160, 36}, tr(end), 26, softInk);
        mark.horizontalAlign = align;
        mark.bold = false;
    }
    return chart;
}

// Builds the statistics page: a table of seven figures by four modes, two charts, and the texts
// about the last game and the bests. It only places empty or zero texts and stores references to
// them in `StatisticsPage`, which supplies the values. It also builds the menu's check page and
// binds `opener`, which must already exist.
void buildStatistics(Object& root, Object& opener) {
    Object& page = dimmedLayer(root, "statisticsPage");
    auto& stats = page.addComponent<StatisticsPage>();
    Object& body = place(page, "Body", {0, 0}, {1020, 1840});
    image(body, "panel_popup", panelFallback);
    popInOnShow(page, body, 0.35f);
    label(body, "Title", {0, 845}, {700, 90}, tr("stats.title"), 62, ink);
    closeButton(body, {440, 845}, call(stats, &StatisticsPage::Close));

    // Columns are 140 apart, one per `Gametype` value from 0 to 3. The row captions end at -150,
    // before the first column's box begins at -122.5.
    constexpr std::array<float, 4> columnX{-50, 90, 230, 370};
    constexpr float tableTop = 755;
    constexpr float rowPitch = 50;
    for (int mode = 0; mode < 4; ++mode)
        label(body, fmt::format("Header_{}", mode), {columnX[static_cast<std::size_t>(mode)], tableTop},
              {145, 50}, verbatim(GameCode::Prefix(static_cast<Gametype>(mode))), 34, softInk)
            .wrap = false;
    // The order decides which figure stands beside which caption, as row i here labels
    // `stats.table[i]`. The array takes its size from `TableRows`: a surplus name does not
    // compile, but a missing one does and leaves a null entry, so both have to change together.
    constexpr std::array<const char*, StatisticsPage::TableRows> rowNames{
        "stats.games",     "stats.best",        "stats.average",     "stats.patterns",
        "stats.blackouts", "stats.wrong_daubs", "stats.wrong_claims"};
    for (std::size_t row = 0; row < rowNames.size(); ++row) {
        // The header takes the first step of the table, so row 0 is at 705 and row 6 at 405.
        const float y = tableTop - rowPitch * static_cast<float>(row + 1);
        if (row % 2 == 0) {
            Object& band = place(body, fmt::format("Band_{}", row), {0, y}, {920, rowPitch});
            band.addComponent<engine::Image>().color = chartWell;
        }
        auto& caption =
            label(body, fmt::format("Row_{}", row), {-300, y}, {300, rowPitch}, tr(rowNames[row]), 34, ink);
        caption.horizontalAlign = render::HorizontalAlign::Left;
        caption.bold = false;
        for (std::size_t mode = 0; mode < 4; ++mode) {
            // Shows 0 until the controller writes a figure through the reference stored below.
            auto& value = label(body, fmt::format("Cell_{}_{}", row, mode), {columnX[mode], y},
                                {145, rowPitch}, verbatim("0"), 34, ink);
            value.wrap = false;
            stats.table[row][mode] = engine::ref(&value);
        }
    }

    stats.reactionChart =
        engine::ref(&chartWithCaption(body, "reactionChart", 165, tr("stats.reaction_chart"),
                                      engine::Chart::Style::Line, reactionInk, stats.reactionScale));
    stats.totalsChart =
        engine::ref(&chartWithCaption(body, "totalsChart", -250, tr("stats.totals_chart"),
                                      engine::Chart::Style::Bars, totalsInk, stats.totalsScale));
    // Sits in the gap between the charts: its box runs from -10 to -70, while the first chart's
    // marks end at 7 and the second's caption begins at -75.
    auto& empty = message(body, "emptyNotice", {0, -40}, {860, 60}, tr("stats.empty"), 34);
    stats.emptyNotice = engine::ref(&empty);

    label(body, "MissedCaption", {0, -455}, {920, 50}, tr("stats.missed_caption"), 34, ink).wrap = false;
    auto& missed = message(body, "missedText", {0, -545}, {900, 120}, {}, 32);
    stats.missedText = engine::ref(&missed);
    auto& bests = message(body, "bestsText", {0, -655}, {940, 60}, {}, 30);
    bests.wrap = false;
    stats.bestsText = engine::ref(&bests);
    captionButton(body, "CloseBtn", {-230, -785}, {420, 120}, "btn_green", greenFallback, tr("common.close"),
                  46, call(stats, &StatisticsPage::Close), PressMotion::Bounce, {}, recordCaptions);
    // Any of the last games can be checked from here, on a check page of the menu's own.
    CheckGamePage& check = buildCheckPage(root);
    // Unlike the button in `buildGameCodeRow`, this calls a method of the controller and does not
    // merely activate the page, because a list of games is to be stepped through.
    captionButton(body, "CheckGamesBtn", {230, -785}, {420, 120}, "btn_blue", blueFallback,
                  tr("stats.check_games"), 40, call(check, &CheckGamePage::ShowLastGames),
                  PressMotion::Bounce, {}, recordCaptions);
    // Landscape: the title, the table and the last game's figures on the left, the charts and the
    // buttons on the right.
    arrangeInLandscape(page, body, landscapePagePosition, {2200, 860},
                       {{.top = 900, .bottom = 800, .from = {440, 845}, .to = {1040, 370}, .left = 300},
                        {.top = 900, .bottom = 800, .from = {0, 845}, .to = {-540, 370}},
                        {.top = 780, .bottom = 380, .from = {0, 580}, .to = {-540, 110}},
                        {.top = 340, .bottom = 0, .from = {0, 175}, .to = {540, 235}},
                        {.top = -20, .bottom = -60, .from = {0, -40}, .to = {540, 215}},
                        {.top = -80, .bottom = -410, .from = {0, -242}, .to = {540, -120}},
                        {.top = -430, .bottom = -700, .from = {0, -555}, .to = {-540, -265}},
                        {.top = -720, .bottom = -850, .from = {0, -785}, .to = {540, -365}}});
    page.setActive(false);

    opensOnClick(opener, page);
}

// A round button with a small bar chart for its icon.
Object& statisticsButton(Object& root) {
    // Returned without a click handler; `buildStatistics` adds one through `opensOnClick` once its
    // page exists.
    Object& opener = place(root, "statisticsButton", {-400, -330}, {130, 130});
    image(opener, "btn_round", roundFallback);
    accessibleName(opener, tr("stats.title"));
    constexpr std::array<float, 3> heights{30, 56, 42};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // Half the height minus 20 puts the foot of each bar at -20 whatever its height: the bar
        // of 56 is centred at 8, the one of 30 at -5. The bars stand at -24, 0 and 24 and are 16
        // wide, so 8 is left between them.
        Object& bar = place(opener, fmt::format("Bar_{}", i),
                            {(static_cast<float>(i) - 1) * 24, heights[i] / 2 - 20}, {16, heights[i]});
        auto& face = bar.addComponent<engine::Image>();
        face.color = white;
        // Taps on a bar have to reach the round button beneath it.
        face.blocksTaps = false;
    }
    return opener;
}

} // namespace

// Adds the game's code and the button that checks the game as one row at y = -440 of `body`. The
// check page goes under `root` instead, so that its dimmed layer covers more than that body.
void buildGameCodeRow(Object& body, Object& root) {
    auto& caption = label(body, "GameCodeCaption", {-330, -440}, {200, 60}, tr("gameover.code"), 40, ink);
    caption.bold = false;
    caption.horizontalAlign = render::HorizontalAlign::Left;
    auto& code = label(body, "gameCodeText", {-110, -440}, {300, 60}, {}, 44, ink);
    code.wrap = false;
    // The label is left empty here; the component on the same object is there to fill it.
    code.object().addComponent<GameCodeText>();
    Object& opener = place(body, "CheckGameBtn", {255, -440}, {360, 96});
    image(opener, "btn_blue", blueFallback);
    label(opener, "Caption", {0, 4}, {340, 88}, tr("check.title"), 33, white, 3).wrap = false;
    CheckGamePage& check = buildCheckPage(root);
    // No game is passed along: the click just activates the page, and `CheckGamePage` has to find
    // out for itself what to show.
    opensOnClick(opener, check.object());
}

// Adds the daily tile, the code button and the statistics button to the menu, then the pages
// behind the two buttons. The buttons come first because the page builders take them as openers.
void buildRecordsMenu(Object& root) {
    buildDailyTile(root);
    // The click handler is empty on purpose: the panel does not exist yet, and `buildCodeEntry`
    // attaches the opening afterwards.
    Object& codeButton = captionButton(
        root, "enterCodeButton", {335, 497}, {300, 140}, "btn_blue", blueFallback, tr("menu.enter_code"), 38,
        [] {}, PressMotion::Bounce, {}, recordCaptions);
    Object& statsButton = statisticsButton(root);
    buildCodeEntry(root, codeButton);
    buildStatistics(root, statsButton);
}

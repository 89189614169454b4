/*
 * Builds two hidden full-screen pages, the nickname keypad and the daily leaderboard, and the
 * game-over row that leads to them. `buildBoardRow` ties them together: it builds both pages under
 * `root`, then gives the row handles to them. Each page builder puts its component on the dimmed
 * layer, fills a body with widgets, and stores references in that component to the texts created
 * empty here. Clicks return to the component through handlers that check it still exists. The
 * landscape tables repeat portrait coordinates, so a control moved in one place has to be moved in
 * both.
 */
#include "screens/authoring/BoardAuthoring.h"

#include "online/BoardSendRow.h"
#include "online/LeaderboardPage.h"
#include "online/NicknamePrompt.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/LandscapePage.h"

#include <fmt/format.h>
#include <string_view>

namespace {

using engine::Color;
using engine::Object;
using namespace authoring;

const Color roundFallback = Color::hex(0x2F8BFF);
const Color blueFallback = Color::hex(0x3D7BF7);
constexpr CaptionLook boardCaptions{.iconScale = 0.6f, .captionY = 4, .captionMargin = 30, .outline = 3};
// The keys of the nickname keypad.
constexpr std::string_view keypad = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";

// The cross is a decoration, so a tap on it reaches the round button underneath. The button shows
// no words, hence the spoken name.
void closeButton(Object& parent, engine::Vec2 position, std::function<void()> onClick) {
    Object& close = place(parent, "closeButton", position, {100, 100});
    image(close, "btn_round", roundFallback);
    decoration(place(close, "Icon", {0, 4}, {62, 62}), "menu_icon_close", white);
    button(close, std::move(onClick));
    accessibleName(close, tr("access.close"));
}

// One left-aligned line of the board, created empty. Wrapping is off so that a long entry can't
// run into the next line. The box is 10 units taller than the type: at size 36 it is 46 high,
// exactly the step between lines below, so larger type needs a larger step.
engine::Text& line(Object& parent, std::string name, float y, float fontSize) {
    auto& text = label(parent, std::move(name), {0, y}, {860, fontSize + 10}, {}, fontSize, ink);
    text.bold = false;
    text.wrap = false;
    text.horizontalAlign = render::HorizontalAlign::Left;
    return text;
}

} // namespace

Object& buildNicknamePrompt(Object& root) {
    Object& page = dimmedLayer(root, "nicknamePrompt");
    auto& prompt = page.addComponent<NicknamePrompt>();
    Object& body = place(page, "Body", {0, 0}, {960, 1420});
    image(body, "panel_popup", panelFallback);
    // The page is what gets shown, but the body is what scales, so the dimming layer covers the
    // screen at full size from the start.
    popInOnShow(page, body, 0.35f);
    label(body, "Title", {-40, 610}, {700, 100}, tr("board.nickname_title"), 56, ink);
    Object& display = place(body, "Display", {0, 480}, {760, 120});
    image(display, "pill_panel", Color::hex(0x4B2C91));
    auto& typed = label(display, "nicknameText", {0, 4}, {720, 110}, {}, 60, ink);
    typed.wrap = false;
    prompt.nicknameText = engine::ref(&typed);
    prompt.messageText = engine::ref(&message(body, "messageText", {0, 375}, {860, 60}, {}, 32));

    // The landscape table below depends on these sizes. Its key group runs from y 300, the top
    // edge of the first row, to -240, just under the last row's edge at -232, and its centre 34 is
    // the middle of the rows at 250 and -182.
    constexpr float key = 100;
    constexpr float pitch = 108;
    // Lays the 39 keys out in rows of eight, centred on x 0. Index 0 lands at (-378, 250); index
    // 38, the space, is column 6 of row 4 and lands at (270, -182). The row number relies on `i /
    // 8` being divided as an integer before the cast.
    for (std::size_t i = 0; i < keypad.size(); ++i) {
        const char character = keypad[i];
        const engine::Vec2 at{(static_cast<float>(i % 8) - 3.5f) * pitch,
                              250 - static_cast<float>(i / 8) * pitch};
        // A blank would vanish both in the object's name and on the key, so the space gets a word
        // for the one and a visible sign for the other.
        Object& pressed = place(
            body, fmt::format("Key_{}", character == ' ' ? std::string("Space") : std::string(1, character)),
            at, {key, key});
        image(pressed, "cell", white);
        label(pressed, "Label", {0, 3}, {key, key},
              verbatim(character == ' ' ? std::string("\xE2\x90\xA3") : std::string(1, character)), 46, ink);
        // `call` takes methods without arguments, so each key has its own handler holding a copy
        // of its character.
        button(pressed, [target = engine::ref(&prompt), character] {
            if (NicknamePrompt* live = target.get())
                live->Type(character);
        });
    }
    // DELETE spans x -410 to -70 and SEND -30 to 410, so the pair is centred although the two
    // widths differ.
    captionButton(body, "DeleteBtn", {-240, -360}, {340, 120}, "btn_red", Color::hex(0xE84A5F),
                  tr("code.delete"), 44, call(prompt, &NicknamePrompt::Delete), PressMotion::Bounce, {},
                  boardCaptions);
    captionButton(body, "SendBtn", {190, -360}, {440, 130}, "btn_green", greenFallback, tr("board.send"), 48,
                  call(prompt, &NicknamePrompt::Confirm), PressMotion::Bounce, {}, boardCaptions);
    message(body, "Privacy", {0, -530}, {860, 160}, tr("board.privacy_note"), 30);
    closeButton(body, {410, 610}, call(prompt, &NicknamePrompt::Close));
    // Landscape: the name, DELETE and SEND and the note on the left; the keys, grown to a finger's
    // size, on the right.
    arrangeInLandscape(page, body, landscapePagePosition, {2240, 860},
                       {{.top = 660, .bottom = 560, .from = {410, 610}, .to = {1060, 370}, .left = 300},
                        {.top = 660, .bottom = 320, .from = {0, 480}, .to = {-640, 250}},
                        {.top = 300, .bottom = -240, .from = {0, 34}, .to = {420, 60}, .scale = 1.3f},
                        {.top = -300, .bottom = -420, .from = {0, -360}, .to = {-640, 0}},
                        {.top = -440, .bottom = -620, .from = {0, -530}, .to = {-620, -260}}});
    // The page stays hidden until something activates it, which also plays the pop-in.
    page.setActive(false);
    return page;
}

Object& buildLeaderboardPage(Object& root) {
    Object& page = dimmedLayer(root, "leaderboardPage");
    auto& board = page.addComponent<LeaderboardPage>();
    // Above the banner slot, as the game-over panel.
    Object& body = place(page, "Body", {0, 80}, {1020, 1560});
    image(body, "panel_popup", panelFallback);
    popInOnShow(page, body, 0.35f);
    label(body, "Title", {-30, 690}, {700, 90}, tr("board.title"), 60, ink);
    closeButton(body, {440, 690}, call(board, &LeaderboardPage::Close));
    board.statusText = engine::ref(&message(body, "statusText", {0, 610}, {900, 80}, {}, 30));
    label(body, "TodayCaption", {0, 545}, {860, 56}, tr("board.today"), 40, ink).wrap = false;
    // Line i is centred at 490 - 46i, so i = 9 is at y 76. The landscape table's left group ends
    // at y 50; a line with i = 10, at y 30, would lie in the range of the right group instead.
    for (std::size_t i = 0; i < LeaderboardPage::TopLines; ++i)
        board.topLines.push_back(
            engine::ref(&line(body, fmt::format("Top_{}", i), 490 - 46 * static_cast<float>(i), 36)));
    auto& me = label(body, "meText", {0, 10}, {860, 60}, {}, 40, ink);
    me.wrap = false;
    board.meText = engine::ref(&me);
    // These lines start below the player's own at y 10. Yesterday's caption begins at y -292, so
    // lines up to i = 4, centred at -234, stay clear of it.
    for (std::size_t i = 0; i < LeaderboardPage::AroundLines; ++i)
        board.aroundLines.push_back(
            engine::ref(&line(body, fmt::format("Around_{}", i), -50 - 46 * static_cast<float>(i), 34)));
    label(body, "YesterdayCaption", {0, -320}, {860, 56}, tr("board.yesterday"), 40, ink).wrap = false;
    // The close button's top edge is at y -590; the line with i = 4, centred at -559 and 44 high,
    // ends at -581.
    for (std::size_t i = 0; i < LeaderboardPage::YesterdayLines; ++i)
        board.yesterdayLines.push_back(
            engine::ref(&line(body, fmt::format("Yesterday_{}", i), -375 - 46 * static_cast<float>(i), 34)));
    captionButton(body, "CloseBtn", {0, -650}, {420, 120}, "btn_green", greenFallback, tr("common.close"), 46,
                  call(board, &LeaderboardPage::Close), PressMotion::Bounce, {}, boardCaptions);
    // Landscape: the day's top on the left; the player's place, yesterday's top and CLOSE on the right.
    arrangeInLandscape(page, body, landscapePagePosition, {2200, 860},
                       {{.top = 740, .bottom = 640, .from = {440, 690}, .to = {1040, 370}, .left = 300},
                        {.top = 740, .bottom = 50, .from = {0, 370}, .to = {-540, 0}},
                        {.top = 40, .bottom = -720, .from = {0, -320}, .to = {540, -10}}});
    page.setActive(false);
    return page;
}

// Call this once per `root`, as each call adds another pair of pages. The pages come first because
// the row stores their handles, and they go under `root` rather than `body` so that they can fill
// the screen.
void buildBoardRow(Object& body, Object& root, Object& hiddenBehind) {
    Object& prompt = buildNicknamePrompt(root);
    Object& boardPage = buildLeaderboardPage(root);
    Object& rowObject = place(body, "boardRow", {0, 500}, {900, 260});
    auto& row = rowObject.addComponent<BoardSendRow>();
    auto& status = message(rowObject, "statusText", {0, 70}, {880, 110}, {}, 34);
    row.statusText = engine::ref(&status);
    // Two buttons 420 wide, centred at -215 and 215, leave a gap of 10 between them.
    Object& send = captionButton(rowObject, "SendToBoardBtn", {-215, -60}, {420, 100}, "btn_green",
                                 greenFallback, tr("board.send_to_today"), 34, call(row, &BoardSendRow::Send),
                                 PressMotion::Bounce, {}, boardCaptions);
    Object& open = captionButton(rowObject, "OpenBoardBtn", {215, -60}, {420, 100}, "btn_blue", blueFallback,
                                 tr("board.open"), 34, call(row, &BoardSendRow::OpenBoard),
                                 PressMotion::Bounce, {}, boardCaptions);
    row.sendButton = send.handle();
    row.boardButton = open.handle();
    row.nicknamePrompt = prompt.handle();
    row.leaderboardPage = boardPage.handle();
    row.hiddenBehind = hiddenBehind.handle();
    // The prompt's choice sends the game: the row shows what became of it.
    prompt.getComponent<NicknamePrompt>()->chosen = [] { DailyBoardClient::instance().flush(); };
}

/*
 * Builds the options page as a tree of engine objects and hands the live parts to its OptionsPage
 * component. One table drives the switches, one helper builds both rows of card looks, and the
 * languages come from the translator. Each loop adds its entries to the page in the order it gives
 * them an index, and a tap sends that index back to the page. Tap handlers hold handles that they
 * look up at tap time, so they do nothing once the target is gone. The page is returned hidden; a
 * button built here shows it by activating the object, so the page must be built first.
 */
#include "screens/authoring/OptionsAuthoring.h"

#include "platform/engine/Object.h"
#include "platform/i18n/Translator.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/AccessOptions.h"
#include "screens/GameLanguage.h"
#include "screens/OptionsPage.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/LandscapePage.h"

#include <array>
#include <fmt/format.h>

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using namespace authoring;

// --- layout (canvas units, y up) ---

constexpr Vec2 bodySize{980, 1700};
// With a height of 1700 the body spans y -810 to 890 in its parent. The row heights below are
// relative to the body's own centre.
constexpr float bodyY = 40;
constexpr float titleY = 760;
// The landscape bands at the end of buildOptionsPage repeat these row heights as plain numbers, so
// a row moved here must be moved there too. The switches run from 625 down to 25, for example, and
// their band covers 680 to -20 with its `from` at the midpoint, 325.
constexpr float firstSwitchY = 625;
constexpr float switchPitch = 100;
constexpr float languageRowY = -85;
constexpr Vec2 languageButtonSize{196, 96};
constexpr float languagePitch = 216;
constexpr float switchCaptionX = -150;
constexpr float pillX = 340;
constexpr Vec2 pillSize{180, 96};
constexpr float stateX = 185;
constexpr float faceRowY = -290;
constexpr float backRowY = -575;
constexpr float tileSize = 150;
constexpr float tilePitch = 176;
const Color roundFallback = Color::hex(0x2F8BFF);

// `key` names the setting and the row's object, while `caption` and `hint` are message keys that
// go through tr().
struct SwitchRow {
    std::string_view key;
    const char* caption;
    const char* hint;
};

// The order here is the order on screen and the index passed to ToggleSwitch. Seven rows fill the
// space: an eighth would land at 625 - 700 = -75, on top of the languages at -85.
constexpr std::array<SwitchRow, 7> switchRows{{
    {AccessOptions::ColourSafeKey, "options.colour_safe", "options.colour_safe_hint"},
    {AccessOptions::LargeNumbersKey, "options.large_numbers", "options.large_numbers_hint"},
    {AccessOptions::HighContrastKey, "options.high_contrast", "options.high_contrast_hint"},
    {AccessOptions::CalledChimeKey, "options.chime", "options.chime_hint"},
    {AccessOptions::CalledPulseKey, "options.pulse", "options.pulse_hint"},
    {AccessOptions::OneToGoKey, "options.one_to_go", "options.one_to_go_hint"},
    {AccessOptions::ReducedMotionKey, "options.reduced_motion", "options.reduced_motion_hint"},
}};

// A row of tiles to choose a look from; `pictures` are the tiles' pictures, the standard one first.
// A screen reader names the other tiles by the message `spokenKey` with their number.
std::vector<OptionsPage::Choice> buildChoices(Object& body, std::string name, float y, i18n::Message caption,
                                              std::string_view spokenKey,
                                              const std::vector<std::string>& pictures,
                                              std::function<void(int)> choose) {
    Object& row = place(body, std::move(name), {0, y}, {bodySize.x - 60, 260});
    auto& title = label(row, "Caption", {-150, 130}, {600, 60}, std::move(caption), 44, ink);
    title.horizontalAlign = render::HorizontalAlign::Left;
    std::vector<OptionsPage::Choice> choices;
    // Centres the tiles on the row: five give -(5 - 1) / 2 * 176 = -352 for the first, four give
    // -264. The size becomes a float before the subtraction, so an empty list cannot wrap around.
    const float firstX = -(static_cast<float>(pictures.size()) - 1) / 2 * tilePitch;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const float x = firstX + static_cast<float>(i) * tilePitch;
        Object& tile = place(row, fmt::format("Choice_{}", i), {x, 10}, {tileSize, tileSize});
        image(tile, "reward_tile", Color::hex(0xF4EFFF));
        // Each tile keeps its own copy of `choose` and its index, where 0 is the standard look.
        button(tile, [choose, i] { choose(static_cast<int>(i)); });
        // The standard look, then the rewards by their own names.
        accessibleName(tile, i == 0 ? tr("options.standard")
                                    : tr(std::string(spokenKey)).arg("number", static_cast<int>(i)));
        auto& picture = decoration(place(tile, "Picture", {0, 0}, {tileSize - 26, tileSize - 26}),
                                   pictures[i], Color::hex(0xE6DDFB));
        picture.preserveAspect = true;
        Object& selected = place(tile, "Selected", {tileSize / 2 - 16, tileSize / 2 - 16}, {60, 62});
        decoration(selected, "menu_check", greenFallback);
        Object& lock = place(tile, "Lock", {0, 0}, {tileSize, tileSize});
        lock.addComponent<engine::Image>().color = Color{0.1f, 0.05f, 0.25f, 0.55f};
        // The veil covers the whole tile, so it has to let taps through to the tile's button
        // beneath it.
        lock.getComponent<engine::Image>()->blocksTaps = false;
        decoration(place(lock, "Icon", {0, 4}, {70, 70}), "menu_icon_lock", white);
        // Belongs to the row rather than the tile and starts empty; the page gets a reference to
        // it through the Choice. One pitch wide, so neighbouring captions meet without
        // overlapping.
        auto& hint = label(row, fmt::format("Caption_{}", i), {x, -100}, {tilePitch, 48}, {}, 30, softInk);
        hint.bold = false;
        hint.wrap = false;
        choices.push_back({tile.handle(), selected.handle(), lock.handle(), engine::ref(&hint)});
    }
    return choices;
}

} // namespace

Object& buildOptionsPage(Object& parent) {
    Object& panel = dimmedLayer(parent, "optionsPage");
    auto& page = panel.addComponent<OptionsPage>();
    page.pillOn = render::SpriteLibrary::get("toggle_on");
    page.pillOff = render::SpriteLibrary::get("toggle_off");

    Object& body = place(panel, "Body", {0, bodyY}, bodySize);
    image(body, "reward_panel", panelFallback);
    popInOnShow(body, 0.35f);
    // Narrow enough to leave the top-left corner to a button (the privacy page's way in).
    label(body, "Title", {-24, titleY}, {400, 96}, tr("options.title"), 68, ink);
    roundButton(body, "CloseButton", {392, titleY + 4}, 120, "store_close", tr("access.close"),
                call(page, &OptionsPage::Close), PressMotion::Bounce);

    for (std::size_t i = 0; i < switchRows.size(); ++i) {
        const float y = firstSwitchY - switchPitch * static_cast<float>(i);
        // Rows are 110 high at a pitch of 100, so their boxes overlap by 10. The pills, which take
        // the taps, are 96 high and stay 4 apart.
        Object& row =
            place(body, fmt::format("Switch_{}", switchRows[i].key), {0, y}, {bodySize.x - 60, 110});
        // The left edge is -160 - 290 = -450, the same as the captions of the card rows (-150 -
        // 300). The right edge at 130 stays clear of the state label, which starts at 140.
        auto& caption =
            label(row, "Caption", {switchCaptionX - 10, 20}, {580, 56}, tr(switchRows[i].caption), 42, ink);
        caption.horizontalAlign = render::HorizontalAlign::Left;
        caption.wrap = false;
        auto& hint =
            label(row, "Hint", {switchCaptionX - 10, -28}, {580, 40}, tr(switchRows[i].hint), 29, softInk);
        hint.horizontalAlign = render::HorizontalAlign::Left;
        hint.bold = false;
        hint.wrap = false;
        Object& pill = place(row, "Toggle", {pillX, 0}, pillSize);
        // Every switch is built looking off, whatever the setting is; the page gets the image and
        // the state label below so that it can change them.
        auto& pillImage = image(pill, "toggle_off", Color::hex(0x5E6472));
        accessibleName(pill, tr(switchRows[i].caption));
        // `i` is the row's place in both switchRows and page.switches, which holds only while this
        // loop adds exactly one entry per row.
        button(pill, [target = engine::ref(&page), i] {
            if (OptionsPage* live = target.get())
                live->ToggleSwitch(i);
        });
        auto& state = label(row, "State", {stateX, 0}, {90, 50}, tr("options.off"), 30, ink);
        state.wrap = false;
        page.switches.push_back(
            {std::string(switchRows[i].key), engine::ref(&pillImage), engine::ref(&state)});
    }

    // The languages, each named in itself; the one in use is green.
    page.languageChosen = render::SpriteLibrary::get("btn_green");
    page.languageOther = render::SpriteLibrary::get("btn_blue");
    Object& languageRow =
        place(body, "Languages", {0, languageRowY}, {bodySize.x - 60, languageButtonSize.y});
    const std::vector<std::string> languages = i18n::Translator::instance().languages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // Centres the buttons for however many languages there are: three stand at -216, 0 and
        // 216. Four take 3 * 216 + 196 = 844 of the row's 920 units; five would need 1060, wider
        // than the panel.
        const float x =
            (static_cast<float>(i) - (static_cast<float>(languages.size()) - 1) / 2) * languagePitch;
        Object& choice = captionButton(
            languageRow, "Language_" + languages[i], {x, 0}, languageButtonSize, "btn_blue",
            Color::hex(0x3D7BF7), verbatim(GameLanguage::NativeName(languages[i])), 34,
            [target = engine::ref(&page), i] {
                if (OptionsPage* live = target.get())
                    live->ChooseLanguage(static_cast<int>(i));
            },
            PressMotion::Bounce);
        // Added in the same order as the index given to ChooseLanguage. The image is kept because
        // all buttons start blue, and the page needs it to mark the one in use.
        page.languages.push_back({languages[i], engine::ref(choice.getComponent<engine::Image>())});
    }

    // Turns a member function of the page into the plain callback buildChoices takes, so both card
    // rows share one check that the page still exists.
    auto chooser = [target = engine::ref(&page)](void (OptionsPage::*choose)(int)) {
        return [target, choose](int choice) {
            if (OptionsPage* live = target.get())
                (live->*choose)(choice);
        };
    };
    // A picture's position is the number passed to ChooseFace, so reordering the list changes what
    // each number means. The standard look takes 0, so "reward_face_0" is choice 1 and is also
    // spoken as number 1.
    page.faces = buildChoices(body, "CardFaces", faceRowY, tr("options.card_face"), "daily.reward_card_face",
                              {"cell", "reward_face_0", "reward_face_1", "reward_face_2", "reward_face_3"},
                              chooser(&OptionsPage::ChooseFace));
    page.backs = buildChoices(body, "CardBacks", backRowY, tr("options.card_back"), "daily.reward_card_back",
                              {"card_panel", "reward_back_0", "reward_back_1", "reward_back_2"},
                              chooser(&OptionsPage::ChooseBack));
    auto& note = message(body, "Note", {0, -760}, {860, 90}, tr("options.note"), 32);
    note.color = softInk;
    // Landscape: the title and the switches on the left; the languages, the card looks and the
    // note on the right. The switches and languages stand too close together to grow to a
    // finger's size on a phone on its side.
    arrangeInLandscape(
        panel, body, landscapePagePosition, {2200, 860},
        {{.top = 820, .bottom = 700, .from = {392, 764}, .to = {1040, 365}, .left = 300},
         {.top = 820, .bottom = 700, .from = {0, 760}, .to = {-540, 365}, .growButtons = false},
         {.top = 680, .bottom = -20, .from = {0, 325}, .to = {-540, -60}, .growButtons = false},
         {.top = -40, .bottom = -120, .from = {0, -85}, .to = {540, 320}, .growButtons = false},
         {.top = -150, .bottom = -410, .from = {0, -290}, .to = {540, 110}},
         {.top = -440, .bottom = -700, .from = {0, -575}, .to = {540, -185}},
         {.top = -720, .bottom = -800, .from = {0, -760}, .to = {540, -370}}});
    panel.setActive(false);
    return panel;
}

Object& buildOptionsButton(Object& parent, std::string name, Vec2 position, float size, Object& page) {
    Object& control = place(parent, std::move(name), position, {size, size});
    image(control, "btn_round", roundFallback);
    decoration(place(control, "Icon", {0, 2}, {size * 0.62f, size * 0.62f}), "icon_options", white);
    accessibleName(control, tr("options.caption"));
    // Captures a handle instead of the `page` reference, which the handler would otherwise keep
    // using after the page was destroyed.
    button(control, [target = page.handle()] {
        if (Object* shown = target.get())
            shown->setActive(true);
    });
    return control;
}

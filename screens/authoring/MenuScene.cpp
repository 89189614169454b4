#include "screens/authoring/MenuScene.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "progression/BonusStorePage.h"
#include "rules/Gametype.h"
#include "screens/AudioManager.h"
#include "screens/CanvasScaleHandler.h"
#include "screens/HowToPlay.h"
#include "screens/MenuScript.h"
#include "screens/ModePicker.h"
#include "screens/MusicBtn.h"
#include "screens/Popup_TweenUI.h"
#include "screens/ShapeLayout.h"
#include "screens/SoundBtn.h"
#include "screens/VibrationBtn.h"
#include "screens/authoring/AccessAuthoring.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/BonusStoreAuthoring.h"
#include "screens/authoring/DailyRewardsAuthoring.h"
#include "screens/authoring/LandscapePage.h"
#include "screens/authoring/MenuLook.h"
#include "screens/authoring/PromoAuthoring.h"
#include "screens/authoring/RecordsAuthoring.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using namespace authoring;

// --- look ---

const Color penaltyRed = Color::hex(0xE84A5F);
const Color skyFallback = Color::hex(0x5B31D4);
const Color blueFallback = Color::hex(0x3D7BF7);
const Color roundFallback = Color::hex(0x2F8BFF);
constexpr std::array<const char*, 5> letters{"B", "I", "N", "G", "O"};
// Runs parallel to letters: buildTitle uses one index for both, so the two arrays must keep the
// same order and length.
constexpr std::array<const char*, 5> balls{"ball_b", "ball_i", "ball_n", "ball_g", "ball_o"};

// --- layout (canvas units, y up). The canvas is 1080 wide and at least about 1660 high (a tablet blends
// width and height); the title hangs from the top edge, the bottom bar stands on the advert banner's slot,
// and the middle block (780 high) is centred between them. ---

constexpr float titleFromTop = 225;
constexpr float bannerSlot = 160;
// Comes to 300 units. The promotion slot takes its lower edge from this value too, so raising the
// bar also shrinks the slot.
constexpr float bottomBarFromBottom = bannerSlot + 140;
// The caption stands high enough over the tiles that the selected tile's check badge, which sits
// on the tile's top-right corner, stays clear of its letters.
constexpr float pickerCaptionY = 385;
// With tiles 190 high, the rows at 225 and 20 leave a gap of 15 between them. The lower row ends
// at -75, just above the play button, whose top edge is at -87, so the rows, playY and
// storeButtonY have to move together.
constexpr std::array<float, 2> tileRowsY{225, 20};
// Half the distance between the column centres: tiles 470 wide at -245 and 245 leave 20 units
// between them and span 960 of the picker's 980.
constexpr float tileColumnX = 245;
constexpr Vec2 tileSize{470, 190};
constexpr float playY = -175;
// The promotion slot ends a fixed distance below this button, so lowering the button takes height
// from the slot.
constexpr float storeButtonY = -330;
constexpr float bottomBarButtonSize = 130;
constexpr float bottomBarOptionsX = 392;
constexpr Vec2 tutorialBodySize{960, 1520};
constexpr Vec2 slideSize{880, 1060};
constexpr float slideViewY = 50;

// --- building blocks ---

// A blue round button with an icon (or a glyph when `icon` is empty) and no click handler yet.
Object& blueRoundButton(Object& parent, std::string name, Vec2 position, float size, std::string_view icon,
                        std::string glyph = {}) {
    Object& object = place(parent, std::move(name), position, {size, size});
    image(object, "btn_round", roundFallback);
    if (!icon.empty())
        decoration(place(object, "Icon", {0, 4}, {size * 0.62f, size * 0.62f}), icon, white);
    else
        label(object, "Glyph", {0, 6}, {size, size}, verbatim(std::move(glyph)), size * 0.55f, white, 4);
    return object;
}

// --- the scene's parts ---

void buildBackground(Object& root) {
    decoration(cover(root, "Background"), "menu_bg", skyFallback);
}

// The menu's audio: the effects player, and the music player on the music object, which plays (from the
// beginning, looping) whenever the object is shown. The music object alone starts and stops the menu's
// music, following the "Music" switch: the AudioManager is given no music player, since its own start
// would play the music a second time over the object's.
AudioManager& buildAudio(Object& root, MenuScript& menu) {
    // The manager sits on this object and its effects player on a child, while the music object is
    // a separate child of the root, so hiding the music leaves the effects player active.
    Object& audio = root.createChild("AudioManager");
    auto& effects = audio.createChild("Effects").addComponent<engine::AudioSource>();

    Object& musicObject = root.createChild("bgMusic");
    auto& music = musicObject.addComponent<engine::AudioSource>();
    music.clip = engine::AudioLibrary::clip("bgMusic");
    music.loop = true;
    music.volume = 0.5f;
    music.playOnEnable = true;
    // Shown by the menu start when "Music" is 1, so it is silent from the first frame otherwise.
    musicObject.setActive(false);
    // The handle is how the menu script reaches the music object: it was left inactive above, and
    // nothing else in this function shows it.
    menu.bgMusic = musicObject.handle();

    auto& manager = audio.addComponent<AudioManager>();
    manager.audioSource = engine::ref(&effects);
    // Returned so that the music and sound switches in the bottom bar share this one manager.
    return manager;
}

Object& buildTitle(Object& root) {
    Object& title = pin(root, "titleName", {0.5f, 1}, {0, -titleFromTop}, {1000, 340});
    Object& ribbon = place(title, "Ribbon", {0, -60}, {880, 202});
    decoration(ribbon, "startup_ribbon", titleGold);
    label(ribbon, "Tagline", {0, 12}, {620, 100}, tr("title.tagline"), 48, white, 4).wrap = false;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const float x = (static_cast<float>(i) - 2) * 160;
        const float y = 80 + (i % 2 == 0 ? 0.0f : 22.0f);
        Object& ball = place(title, std::string("Ball_") + letters[i], {x, y}, {176, 176});
        decoration(ball, balls[i], titleGold);
        label(ball, "Letter", {0, 2}, {176, 176}, verbatim(letters[i]), 92, ink);
    }
    return title;
}

void buildModePicker(Object& root) {
    Object& picker = place(root, "ModePicker", {0, 0}, {980, 780});
    auto& modes = picker.addComponent<ModePicker>();
    modes.tileSprite = render::SpriteLibrary::get("menu_tile");
    modes.selectedTileSprite = render::SpriteLibrary::get("menu_tile_selected");
    label(picker, "Caption", {0, pickerCaptionY}, {900, 70}, tr("menu.choose_game"), 52, white, 4);

    struct Mode {
        Gametype type;
        const char* name;
        const char* cards;
        const char* balls;
        const char* icon;
    };
    const std::array<Mode, 4> entries{
        {{Gametype::SingleCardEasy, "SingleCardEasy", "menu.one_card", "menu.easy_50", "menu_icon_one_card"},
         {Gametype::SingleCardHard, "SingleCardHard", "menu.one_card", "menu.hard_75", "menu_icon_one_card"},
         {Gametype::DualCardEasy, "DualCardEasy", "menu.two_cards", "menu.easy_50", "menu_icon_two_cards"},
         {Gametype::DualCardHard, "DualCardHard", "menu.two_cards", "menu.hard_75", "menu_icon_two_cards"}}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Mode& mode = entries[i];
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * tileColumnX;
        Object& tile = place(picker, mode.name, {x, tileRowsY[i / 2]}, tileSize);
        auto& face = image(tile, "menu_tile", white);
        button(tile, [target = engine::ref(&modes), type = mode.type] {
            if (ModePicker* live = target.get())
                live->SelectMode(type);
        });
        const bool dual = IsDualMode(mode.type);
        decoration(place(tile, "Icon", {-150, 2}, dual ? Vec2{142, 134} : Vec2{116, 136}), mode.icon, white);
        label(tile, "Cards", {72, 30}, {300, 64}, tr(mode.cards), 40, ink).wrap = false;
        message(tile, "Balls", {70, -34}, {290, 56}, tr(mode.balls), 36);
        Object& mark = place(tile, "Selected", {tileSize.x / 2 - 12, tileSize.y / 2 - 22}, {76, 78});
        decoration(mark, "menu_check", greenFallback);
        modes.modeTiles.push_back(engine::ref(&face));
        modes.selectedMarks.push_back(mark.handle());
    }
}

// Shows its target once the menu start has written the first-run defaults, so that the switches on it show
// the stored settings from their first showing. It sits on the controller's object, after the controller,
// and so starts after it.
class ShowAfterDefaults : public engine::Component {
public:
    // Held weakly: if the target has been destroyed by the time start runs, nothing is shown. It
    // has to be set before then, which buildMenuScene does as it adds the component.
    engine::WeakRef<Object> target;

protected:
    void start() override {
        if (Object* shown = target.get())
            shown->setActive(true);
    }
};

Object& buildBottomBar(Object& root, MenuScript& menu, AudioManager& audio) {
    Object& bar = pin(root, "BottomBar", {0.5f, 0}, {0, bottomBarFromBottom}, {980, 220});
    // The fifth place, bottomBarOptionsX, holds the options button.
    constexpr std::array<float, 4> xs{-392, -196, 0, 196};
    auto caption = [&bar](const char* name, float x, const char* text) {
        // One line as authored; two where a landscape layout gives it the height.
        label(bar, name, {x, -102}, {196, 50}, tr(text), 32, white, 3);
    };

    Object& help = blueRoundButton(bar, "HowToPlayBtn", {xs[0], 0}, bottomBarButtonSize, {}, "?");
    button(help, call(menu, &MenuScript::HowToPlayBtnClicked));
    accessibleName(help, tr("menu.how_to_play"));
    caption("HowToPlayCaption", xs[0], "menu.how_to_play");

    Object& musicControl =
        blueRoundButton(bar, "MusicSwitch", {xs[1], 0}, bottomBarButtonSize, "icon_music_on");
    auto& musicSwitch = musicControl.addComponent<MusicBtn>();
    musicSwitch.audioManager = engine::ref(&audio);
    musicSwitch.musicBtn = engine::ref(musicControl.find("Icon")->getComponent<engine::Image>());
    musicSwitch.musicOn = render::SpriteLibrary::get("icon_music_on");
    musicSwitch.musicOff = render::SpriteLibrary::get("icon_music_off");
    // The menu's music object follows the switch, so the music sounds as soon as it is on.
    auto& musicButton = button(musicControl, call(musicSwitch, &MusicBtn::MusicBtnClicked));
    musicButton.addClickHandler(call(menu, &MenuScript::UpdateMusicObject));
    caption("MusicCaption", xs[1], "common.music");
    accessibleName(musicControl, tr("common.music"));

    Object& soundControl =
        blueRoundButton(bar, "SoundSwitch", {xs[2], 0}, bottomBarButtonSize, "icon_sound_on");
    auto& soundSwitch = soundControl.addComponent<SoundBtn>();
    soundSwitch.audioManager = engine::ref(&audio);
    soundSwitch.soundBtn = engine::ref(soundControl.find("Icon")->getComponent<engine::Image>());
    soundSwitch.soundOn = render::SpriteLibrary::get("icon_sound_on");
    soundSwitch.soundOff = render::SpriteLibrary::get("icon_sound_off");
    button(soundControl, call(soundSwitch, &SoundBtn::SoundBtnClicked));
    caption("SoundCaption", xs[2], "common.sound");
    accessibleName(soundControl, tr("common.sound"));

    Object& vibrationControl =
        blueRoundButton(bar, "VibrationSwitch", {xs[3], 0}, bottomBarButtonSize, "icon_vibration_on");
    auto& vibrationSwitch = vibrationControl.addComponent<VibrationBtn>();
    vibrationSwitch.vibrationBtn = engine::ref(vibrationControl.find("Icon")->getComponent<engine::Image>());
    vibrationSwitch.vibrationOn = render::SpriteLibrary::get("icon_vibration_on");
    vibrationSwitch.vibrationOff = render::SpriteLibrary::get("icon_vibration_off");
    button(vibrationControl, call(vibrationSwitch, &VibrationBtn::VibrationBtnClicked));
    caption("VibrationCaption", xs[3], "common.vibration");
    accessibleName(vibrationControl, tr("common.vibration"));
    return bar;
}

// --- the tutorial ---

// A picture of the slide's drawing, letting taps through.
Object& art(Object& slide, std::string name, std::string_view sprite, Vec2 position, Vec2 size) {
    Object& object = place(slide, std::move(name), position, size);
    decoration(object, sprite, white);
    return object;
}

// A score figure as the game shows it: gold with a dark outline.
void scoreFigure(Object& slide, std::string name, Vec2 position, std::string value,
                 Color colour = titleGold) {
    label(slide, std::move(name), position, {260, 90}, verbatim(std::move(value)), 66, colour, 5);
}

void slideDaub(Object& slide) {
    Object& ball = art(slide, "Ball", "ball_g", {-270, 380}, {190, 190});
    label(ball, "Number", {0, 2}, {190, 190}, verbatim("35"), 80, ink);
    art(slide, "Arrow", "tutorial_arrow_curve", {-90, 390}, {180, 108});
    // A corner of the card: the I, N and G columns of three rows, 35 daubed.
    constexpr std::array<std::array<const char*, 3>, 3> numbers{
        {{"14", "27", "35"}, {"19", "22", "38"}, {"11", "30", "33"}}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Vec2 at{170 + static_cast<float>(column - 1) * 128,
                          300 - static_cast<float>(row - 1) * 128};
            Object& cell = art(slide, "Cell_" + std::to_string(row * 3 + column), "cell", at, {120, 120});
            const bool daubed = row == 0 && column == 2;
            if (daubed)
                art(cell, "Daub", "daub", {0, 0}, {110, 110});
            label(cell, "Number", {0, 2}, {120, 120}, verbatim(numbers[row][column]), 50,
                  daubed ? white : ink);
        }
    }
    art(slide, "Hand", "tutorial_hand", {366, 329}, {112, 144});
    scoreFigure(slide, "Points", {298, 500}, "+200");
    art(slide, "PointsBar", "tutorial_points_bar", {0, 90}, {560, 56});
    label(slide, "Fast", {-350, 90}, {120, 60}, verbatim("200"), 40, ink);
    label(slide, "Slow", {350, 90}, {120, 60}, verbatim("100"), 40, ink);
}

void slideBingo(Object& slide) {
    art(slide, "Card", "tutorial_card_row", {-180, 300}, {360, 410});
    Object& claim = art(slide, "BingoButton", "btn_bingo", {225, 300}, {340, 96});
    label(claim, "Label", {0, 6}, {300, 90}, tr("game.bingo"), 52, white, 4);
    art(slide, "Hand", "tutorial_hand", {300, 220}, {100, 128});
    scoreFigure(slide, "Points", {225, 440}, "+500");
    label(slide, "Wrong", {225, 140}, {330, 50}, tr("tutorial.no_new_line"), 32, penaltyRed);
}

void slidePatterns(Object& slide) {
    constexpr std::array<const char*, 4> patterns{"row", "column", "diagonal", "corners"};
    constexpr std::array<const char*, 4> captions{"tutorial.rows", "tutorial.columns", "tutorial.diagonals",
                                                  "tutorial.corners"};
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const float x = (static_cast<float>(i) - 1.5f) * 212;
        art(slide, std::string("Pattern_") + patterns[i], std::string("tutorial_pattern_") + patterns[i],
            {x, 350}, {196, 232});
        // Small enough that neighbouring captions keep more than a letter's height apart.
        label(slide, std::string("Caption_") + patterns[i], {x, 200}, {210, 50}, tr(captions[i]), 28, ink)
            .wrap = false;
    }
    label(slide, "Points", {0, 105}, {520, 90}, tr("tutorial.each_500"), 66, titleGold, 5);
}

void slidePowerups(Object& slide) {
    art(slide, "Meter", "tutorial_meter", {0, 440}, {500, 107});
    constexpr std::array<const char*, 3> icons{"tutorial_powerup_extraball", "tutorial_powerup_freedaub",
                                               "tutorial_powerup_balltimer"};
    constexpr std::array<const char*, 3> captions{"tutorial.extra_ball", "tutorial.free_daub",
                                                  "tutorial.ball_timer"};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const float x = (static_cast<float>(i) - 1) * 270;
        art(slide, std::string("Powerup_") + std::to_string(i), icons[i], {x, 265}, {160, 162});
        label(slide, std::string("Caption_") + std::to_string(i), {x, 150}, {260, 50}, tr(captions[i]), 36,
              ink);
    }
}

void slideTwoCards(Object& slide) {
    art(slide, "Cards", "tutorial_two_cards", {0, 305}, {560, 400});
    label(slide, "Tab1", {-158, 465}, {170, 50}, tr("game.card_1"), 30, ink);
    label(slide, "Tab2", {122, 465}, {170, 50}, tr("game.card_2"), 30, white, 3);
}

void slideClock(Object& slide) {
    art(slide, "Stopwatch", "tutorial_clock", {-160, 300}, {300, 322});
    label(slide, "Time", {-160, 270}, {220, 90}, verbatim("2:00"), 72, ink);
    Object& video = blueRoundButton(slide, "Video", {200, 400}, 130, "icon_video");
    video.findChild("Icon")->rect().sizeDelta = {84, 84};
    Object& extra = art(slide, "Extra", "pill_panel", {200, 260}, {300, 96});
    label(extra, "Label", {0, 2}, {280, 90}, tr("tutorial.plus_30s"), 56, ink);
    label(slide, "Once", {200, 170}, {320, 50}, tr("tutorial.once_per_game"), 32, ink);
}

// One tutorial page. The draw function fills the upper part of the slide, and buildHowToPlay adds
// the title and text below. The title's box reaches up to y = 25 and the present drawings stop at
// 60, so a new drawing should stay above that.
struct Slide {
    const char* name;
    const char* title;
    const char* text;
    void (*draw)(Object& slide);
};

const std::array<Slide, 6> slides{{
    {"Daub", "tutorial.daub_title", "tutorial.daub_text", slideDaub},
    {"Bingo", "tutorial.bingo_title", "tutorial.bingo_text", slideBingo},
    {"Patterns", "tutorial.patterns_title", "tutorial.patterns_text", slidePatterns},
    {"Powerups", "tutorial.powerups_title", "tutorial.powerups_text", slidePowerups},
    {"TwoCards", "tutorial.two_cards_title", "tutorial.two_cards_text", slideTwoCards},
    {"Clock", "tutorial.clock_title", "tutorial.clock_text", slideClock},
}};

// Landscape: each slide is as wide as the screen allows, its drawing on the left and its title
// and text on the right; the page's title, the dots and DONE stand above the slides, the arrows
// beside them.
void arrangeTutorialInLandscape(Object& panel, Object& body, Object& viewport, Object& strip,
                                HowToPlay& tutorial) {
    constexpr Vec2 slide{1800, 700};
    constexpr float arrowScale = 1.12f; // a finger's size on a phone on its side
    arrangeInLandscape(panel, body, landscapePagePosition, {2200, 860},
                       {{.top = 800, .bottom = 600, .from = {400, 664}, .to = {1040, 370}, .left = 300},
                        {.top = 800, .bottom = 600, .from = {0, 660}, .to = {-700, 375}},
                        {.top = -500, .bottom = -600, .from = {0, -545}, .to = {0, 375}},
                        {.top = -600,
                         .bottom = -720,
                         .from = {-360, -660},
                         .to = {-1000, -10},
                         .scale = arrowScale,
                         .right = -300},
                        {.top = -600,
                         .bottom = -720,
                         .from = {360, -660},
                         .to = {1000, -10},
                         .scale = arrowScale,
                         .left = 300},
                        {.top = -600, .bottom = -720, .from = {0, -660}, .to = {700, 365}}});
    arrangeInLandscape(panel, viewport, {0, -10}, slide);
    arrangeInLandscape(panel, strip, {0, 0}, {slide.x * static_cast<float>(slides.size()), slide.y});
    for (std::size_t i = 0; i < slides.size(); ++i) {
        std::vector<LandscapeBlock> blocks;
        if (std::string_view(slides[i].name) == "Patterns") {
            // The pattern captions take turns a line lower, so that grown they stay apart.
            for (int caption = 0; caption < 4; ++caption) {
                const float x = (static_cast<float>(caption) - 1.5f) * 212;
                blocks.push_back({.top = 230,
                                  .bottom = 170,
                                  .from = {x, 200},
                                  .to = {-450 + x, caption % 2 == 0 ? -135.0f : -180.0f},
                                  .left = x - 50,
                                  .right = x + 50});
            }
            blocks.push_back({.top = 150, .bottom = 60, .from = {0, 105}, .to = {-450, -280}});
        }
        blocks.push_back({.top = 700, .bottom = 60, .from = {0, 325}, .to = {-450, -10}});
        blocks.push_back({.top = 0, .bottom = -60, .from = {0, -20}, .to = {450, 220}});
        blocks.push_back({.top = -100, .bottom = -600, .from = {0, -290}, .to = {450, -70}});
        arrangeInLandscape(panel, strip.child(i), {slide.x * (static_cast<float>(i) + 0.5f), 0}, slide,
                           std::move(blocks));
    }
    // The strip pages by the slides' width in either shape.
    auto& arrangement = *panel.getComponent<LandscapeArrangement>();
    arrangement.onArranged = [target = engine::ref(&tutorial), portraitWidth = slideSize.x,
                              landscapeWidth = slide.x](bool landscape) {
        HowToPlay* live = target.get();
        if (!live)
            return;
        const float width = landscape ? landscapeWidth : portraitWidth;
        for (std::size_t i = 0; i < live->contentPos.size(); ++i)
            live->contentPos[i] = static_cast<int>(-width / 2 - width * static_cast<float>(i));
        const auto current = static_cast<std::size_t>(std::max(live->currentIndex, 0));
        engine::Object* shown = live->content.get();
        if (shown && current < live->contentPos.size())
            shown->setLocalPosition({static_cast<float>(live->contentPos[current]), 0, 0});
    };
}

Object& buildHowToPlay(Object& root) {
    Object& panel = dimmedLayer(root, "howToPlayObj", menuDimmer);
    auto& tutorial = panel.addComponent<HowToPlay>();
    auto& entrance = panel.addComponent<Popup_TweenUI>();

    Object& body = place(panel, "Body", {0, 0}, tutorialBodySize);
    image(body, "panel_popup", panelFallback);
    entrance.ScaleObj.push_back(body.handle());
    const float top = tutorialBodySize.y / 2;
    const float bottom = -tutorialBodySize.y / 2;
    label(body, "Title", {0, top - 100}, {700, 100}, tr("tutorial.title"), 70, ink);

    Object& viewport = place(body, "Viewport", {0, slideViewY}, slideSize);
    viewport.addComponent<engine::RectMask>();
    Object& strip =
        place(viewport, "content", {0, 0}, {slideSize.x * static_cast<float>(slides.size()), slideSize.y});
    strip.rect().pivot = {0, 0.5f};
    tutorial.content = strip.handle();
    for (std::size_t i = 0; i < slides.size(); ++i) {
        Object& slide = strip.createChild(slides[i].name);
        slide.rect().anchorMin = {0, 0.5f};
        slide.rect().anchorMax = {0, 0.5f};
        slide.rect().sizeDelta = slideSize;
        slide.setAnchoredPosition({slideSize.x * (static_cast<float>(i) + 0.5f), 0});
        slides[i].draw(slide);
        label(slide, "Title", {0, -20}, {820, 90}, tr(slides[i].title), 56, ink);
        message(slide, "Text", {0, -290}, {820, 400}, tr(slides[i].text), 40).verticalAlign =
            render::VerticalAlign::Top;
        tutorial.contentPos.push_back(
            static_cast<int>(-slideSize.x / 2 - slideSize.x * static_cast<float>(i)));
    }
    strip.setLocalPosition({static_cast<float>(tutorial.contentPos[0]), 0, 0});

    Object& dots = place(body, "Dots", {0, bottom + 215}, {60 * static_cast<float>(slides.size()) + 60, 64});
    decoration(dots, "tutorial_dots_bar", Color{0.08f, 0.02f, 0.23f, 0.8f});
    for (std::size_t i = 0; i < slides.size(); ++i) {
        const float x = (static_cast<float>(i) - (static_cast<float>(slides.size()) - 1) / 2) * 60;
        Object& dot = place(dots, "Dot_" + std::to_string(i), {x, 0}, {38, 38});
        tutorial.dotsList.push_back(engine::ref(&decoration(dot, "tutorial_dot", white)));
    }

    const float controlsY = bottom + 100;
    Object& previous = blueRoundButton(body, "prevButton", {-360, controlsY}, 120, "tutorial_arrow_left");
    tutorial.prevButton = engine::ref(&button(previous, call(tutorial, &HowToPlay::PreviousSlide)));
    accessibleName(previous, tr("access.previous"));
    Object& next = blueRoundButton(body, "nextButton", {360, controlsY}, 120, "tutorial_arrow_right");
    tutorial.nextButton = engine::ref(&button(next, call(tutorial, &HowToPlay::NextSlide)));
    accessibleName(next, tr("access.next"));
    Object& done = captionButton(body, "doneButton", {0, controlsY}, {400, 130}, "btn_green", greenFallback,
                                 tr("tutorial.done"), 60, call(tutorial, &HowToPlay::DoneButton),
                                 PressMotion::Bounce, {}, menuCaptions);
    tutorial.doneButton = engine::ref(done.getComponent<engine::Button>());

    Object& close =
        blueRoundButton(body, "closeButton", {tutorialBodySize.x / 2 - 80, top - 96}, 110, "menu_icon_close");
    accessibleName(close, tr("access.close"));
    close.getComponent<engine::Image>()->color =
        close.getComponent<engine::Image>()->sprite ? white : penaltyRed;
    button(close, call(tutorial, &HowToPlay::ClosePage));

    arrangeTutorialInLandscape(panel, body, viewport, strip, tutorial);

    auto& clicks = panel.createChild("ButtonSound").addComponent<engine::AudioSource>();
    tutorial.chessDownAudio = engine::ref(&clicks);
    tutorial.btnSoundClip = engine::AudioLibrary::clip("buttonClick");

    panel.setActive(false);
    return panel;
}

// --- popups and covers ---

Object& buildRatePopup(Object& root, MenuScript& menu) {
    Object& popup = dimmedLayer(root, "ratePopup", menuDimmer);
    auto& entrance = popup.addComponent<Popup_TweenUI>();
    Object& dialog = place(popup, "Dialog", {0, 40}, {880, 860}); // the first child: it pops in
    image(dialog, "panel_popup", panelFallback);
    label(dialog, "Title", {0, 300}, {780, 110}, tr("rate.title"), 66, ink);
    for (int i = 0; i < 5; ++i) {
        Object& star =
            place(dialog, "Star_" + std::to_string(i), {(static_cast<float>(i) - 2) * 130, 150}, {120, 120});
        decoration(star, "star_gold_1", titleGold);
        entrance.ScaleObj.push_back(star.handle());
    }
    message(dialog, "Message", {0, -5}, {740, 150}, tr("rate.text"), 44);
    captionButton(dialog, "RateBtn", {0, -180}, {520, 150}, "btn_green", greenFallback, tr("rate.rate"), 60,
                  call(menu, &MenuScript::RateButtonClicked), PressMotion::Bounce, {}, menuCaptions);
    captionButton(dialog, "MaybeLaterBtn", {0, -335}, {460, 120}, "btn_blue", blueFallback, tr("rate.later"),
                  44, call(menu, &MenuScript::MaybeLaterClicked), PressMotion::Bounce, {}, menuCaptions);
    arrangeInLandscape(popup, dialog, dialog.rect().anchoredPosition, dialog.rect().sizeDelta, {wholePanel});
    popup.setActive(false);
    return popup;
}

// The room for the cross-promotion row: from the bottom bar's buttons up to just below the
// background-store button, so it grows on tall screens and shrinks (the row with it) on squat ones.
Object& buildPromoSlot(Object& root) {
    // Ends up 375 above the bottom edge, which is 75 above the bar's position; the bar's buttons
    // reach 65, so 10 units stay free.
    constexpr float slotBottomFromBottom = bottomBarFromBottom + 75;
    // Gives 410 below the canvas centre. The store button's lower edge is at 390, so 20 units stay
    // free.
    constexpr float slotTopBelowCentre = -storeButtonY + 80;
    Object& slot = root.createChild("PromoSlot");
    slot.rect().anchorMin = {0.5f, 0};
    slot.rect().anchorMax = {0.5f, 0.5f};
    // The anchors span the lower half of the canvas, so a negative height takes the two margins,
    // 375 + 410 = 785, off that half: a canvas 1920 high leaves 960 - 785 = 175, one of 1660
    // leaves 45.
    slot.rect().sizeDelta = {1000, -(slotBottomFromBottom + slotTopBelowCentre)};
    // The margins differ, so the slot's centre is shifted by half their difference, -17.5. Without
    // this shift the height would be right but both edges would be off by 17.5.
    slot.setAnchoredPosition({0, (slotBottomFromBottom - slotTopBelowCentre) / 2});
    return slot;
}

Object& buildLoadingPage(Object& root) {
    Object& loading = cover(root, "loadingPage");
    loading.addComponent<engine::Image>().color = Color::hex(0x4B2C91);
    Object& ball = place(loading, "Ball", {0, 80}, {200, 200});
    decoration(ball, "ball_n", titleGold);
    label(ball, "Letter", {0, 2}, {200, 200}, verbatim("N"), 100, ink);
    // Endless: the loading page shows only while the game screen loads.
    auto& pulse = ball.addComponent<engine::LoopAnimation>();
    pulse.period = 0.6f;
    pulse.amplitude = 0.15f;
    pulse.playing = true;
    label(loading, "Label", {0, -110}, {800, 90}, tr("common.loading"), 56, white, 3);
    loading.setActive(false);
    return loading;
}

// Where the menu's parts go on a landscape screen: the title over the mode picker in the left half,
// the daily game, PLAY, the store row, the promotion and the bottom bar in the right one
// (positions from the half's centre, in a 1080-unit-high canvas, the advert banner below -380).
void buildMenuShapeLayout(Object& root) {
    using Column = ShapeLayout::Column;
    auto& layout = root.addComponent<ShapeLayout>();
    auto put = [&](std::string_view path, Column column, Vec2 position, float scale,
                   std::optional<Vec2> size = std::nullopt) {
        if (Object* object = root.find(path))
            layout.landscape.push_back(
                {object->handle(), {.column = column, .position = position, .size = size, .scale = scale}});
    };
    put("titleName", Column::LeftHalf, {0, 318}, 0.72f);
    put("ModePicker", Column::LeftHalf, {0, -230}, 0.85f);
    // The daily row at full size, the rest of the right half's parts at 0.88 of their size, spaced
    // as in portrait.
    put("dailyGameTile", Column::RightHalf, {-165, 460}, 1, Vec2{640, 160});
    put("enterCodeButton", Column::RightHalf, {335, 460}, 1);
    constexpr float right = 0.88f;
    put("playBtn", Column::RightHalf, {0, 305}, right);
    put("statisticsButton", Column::RightHalf, {-400 * right, 160}, right);
    put("bonusStoreButton", Column::RightHalf, {0, 160}, right);
    put("dailyRewardsButton", Column::RightHalf, {400 * right, 160}, right);
    // The promotion a little larger, so that its buttons keep a finger's size on a phone on its side.
    put("PromoSlot", Column::RightHalf, {0, -15}, 1.25f, Vec2{800, 170});
    put("BottomBar", Column::RightHalf, {0, -230}, right);
    // A completed step's rewards show in the middle, over the daily rewards page.
    put("unlockPopup", Column::Centre, {0, 80}, 1);

    // Texts that would read under 12 px on a phone on its side grow: the daily tile's foot, the
    // tiles' ball counts, and the bottom bar's captions, on two lines where they need them, under
    // buttons spread wider apart.
    put("dailyGameTile/Title", Column::Parent, {0, 42}, 1);
    put("dailyGameTile/streakText", Column::Parent, {0, 2}, 1);
    put("dailyGameTile/todayText", Column::Parent, {15 + 540 * 0.095f, -40}, 1.19f);
    for (const char* mode : {"SingleCardEasy", "SingleCardHard", "DualCardEasy", "DualCardHard"})
        put(std::string("ModePicker/") + mode + "/Balls", Column::Parent, {70, -34}, 1.12f);
    constexpr float spreadPitch = 220;
    constexpr std::array<std::pair<const char*, const char*>, 5> bar{{{"HowToPlayBtn", "HowToPlayCaption"},
                                                                      {"MusicSwitch", "MusicCaption"},
                                                                      {"SoundSwitch", "SoundCaption"},
                                                                      {"VibrationSwitch", "VibrationCaption"},
                                                                      {"OptionsBtn", "OptionsCaption"}}};
    for (std::size_t i = 0; i < bar.size(); ++i) {
        const float x = (static_cast<float>(i) - 2) * spreadPitch;
        put(std::string("BottomBar/") + bar[i].first, Column::Parent, {x, 0}, 1);
        put(std::string("BottomBar/") + bar[i].second, Column::Parent, {x, -122}, 1.22f,
            Vec2{spreadPitch / 1.22f, 74});
    }
}

} // namespace

void buildMenuScene(Object& root) {
    root.addComponent<engine::CanvasScaler>();
    root.addComponent<CanvasScaleHandler>();

    buildBackground(root);
    // The controller comes first, so that its start (the defaults) runs before the others'.
    auto& menu = root.createChild("MenuScript").addComponent<MenuScript>();
    menu.storeHost = MenuStoreHost();
    AudioManager& audio = buildAudio(root, menu);

    menu.titleName = buildTitle(root).handle();
    buildModePicker(root);
    menu.playBtn =
        captionButton(root, "playBtn", {0, playY}, {600, 176}, "btn_green", greenFallback, tr("menu.play"),
                      88, call(menu, &MenuScript::PlayBtnClicked), PressMotion::Bounce, {}, menuCaptions)
            .handle();
    menu.bonusStoreButton =
        captionButton(root, "bonusStoreButton", {0, storeButtonY}, {560, 120}, "btn_blue", blueFallback,
                      tr("menu.backgrounds"), 46, call(menu, &MenuScript::BonusStoreButtonClicked),
                      PressMotion::Bounce, "menu_icon_store", menuCaptions)
            .handle();
    buildDailyRewardsButton(root, "dailyRewardsButton", {400, storeButtonY}, 130);
    Object& bottomBar = buildBottomBar(root, menu, audio);
    bottomBar.setActive(false);
    menu.object().addComponent<ShowAfterDefaults>().target = bottomBar.handle();
    buildPromotion(buildPromoSlot(root), PromoSettingsFromEnvironment());
    buildRecordsMenu(root);

    menu.howToPlayObj = buildHowToPlay(root).handle();
    menu.ratePopup = buildRatePopup(root, menu).handle();
    buildDailyRewards(root);
    menu.bonusStorePage = buildBonusStorePage(root).object().handle();
    menu.loadingPage = buildLoadingPage(root).handle();
    buildMenuAccessibility(root, bottomBar, bottomBarOptionsX, bottomBarButtonSize);
    buildMenuShapeLayout(root);
}

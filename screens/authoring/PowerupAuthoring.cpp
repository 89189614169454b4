#include "screens/authoring/PowerupAuthoring.h"

#include "core/GameController.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/Text.h"
#include "powerups/ButtonFill.h"
#include "powerups/PanelHandler.h"
#include "powerups/PowerupButtonLook.h"
#include "powerups/PowerupHandler.h"
#include "powerups/SelectNumberPanel.h"
#include "powerups/SelectedNumberPanel.h"
#include "powerups/SelectingCell.h"
#include "powerups/selectedCell.h"
#include "rules/PowerupType.h"
#include "screens/AudioManager.h"
#include "screens/authoring/AuthoringKit.h"

#include <array>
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

constexpr std::array<const char*, 5> ballSprites{"ball_b", "ball_i", "ball_n", "ball_g", "ball_o"};

// --- layout (canvas units; the canvas is 1080x1920, (0, 0) its centre, y up) ---

constexpr float cardY = 40;   // the middle of the card, where the popups open
constexpr float stripY = 670; // the ball strip, whose place the two in-play panels take
// Within the bottom row (160 high, its centre at -715, the advert banner below -800): the buttons
// and the meter over their captions, the captions' glyphs clear of the buttons and of the banner.
constexpr float buttonY = 18;
constexpr float captionY = -66;
constexpr float captionFontSize = 25;
constexpr float buttonSize = 116;
// Each button stands over its caption; the captions keep more than a letter's height apart (at
// 540 pixels wide and on a 405-pixel-wide screen alike) so that they never read as one line.
constexpr std::array<float, 3> buttonX{-5, 212, 428};
constexpr float meterX = -330;
constexpr float slotSize = 180;
constexpr float slotPitch = 205;
constexpr float popSeconds = 0.35f;

std::vector<render::SpriteRef> ballBackgrounds() {
    std::vector<render::SpriteRef> backgrounds;
    for (const char* name : ballSprites)
        backgrounds.push_back(render::SpriteLibrary::get(name));
    return backgrounds;
}

// A countdown: the dark disc, the ring that empties (the panel's `mask`) and the seconds label.
template <class Panel>
void countdown(Object& parent, Panel& panel, Vec2 position, float size, std::string first) {
    Object& clock = place(parent, "Countdown", position, {size, size});
    decoration(clock, "powerup_timer_back", barFallback);
    Object& ring = cover(clock, "mask");
    auto& fill = decoration(ring, "powerup_timer_ring", gold);
    fill.filled = true;
    fill.fill.method = render::FillMethod::Radial360;
    panel.mask = engine::ref(&fill);
    panel.setTimerText(engine::ref(
        &label(clock, "timerTxt", {0, 2}, {size, size}, verbatim(std::move(first)), size * 0.4f, white, 3)));
}

// --- the parts ---

struct PowerupArt {
    PowerupType type;
    const char* objectName;
    const char* caption;
    const char* availableSprite;
    const char* unavailableSprite;
    void (ButtonFill::*handler)();
};

constexpr std::array<PowerupArt, 3> powerupArt{{
    {PowerupType::extraBall, "extraBallButton", "powerup.extra_ball", "powerup_extraball_on",
     "powerup_extraball_off", &ButtonFill::OnBButtonDown},
    {PowerupType::freeDaub, "freeDaubButton", "powerup.free_daub", "powerup_freedaub_on",
     "powerup_freedaub_off", &ButtonFill::OnStarButtonDown},
    {PowerupType::ballTimer, "ballTimerButton", "powerup.ball_timer", "powerup_balltimer_on",
     "powerup_balltimer_off", &ButtonFill::OnTimerButtonDown},
}};

// The meter on the left of the bottom row: the bolt badge, the frame with its track, the fill
// (`mask`, filling from the left) and the quarter marks over it.
engine::Image& buildMeter(Object& row) {
    Object& meter = place(row, "Meter", {meterX, buttonY}, {380, 120});
    Object& frame = place(meter, "Frame", {40, 0}, {300, 76});
    decoration(frame, "powerup_meter_frame", barFallback);
    Object& fillObject = place(frame, "mask", {0, 0}, {280, 52});
    auto& fill = decoration(fillObject, "powerup_meter_fill", gold);
    fill.filled = true;
    fill.fill.method = render::FillMethod::Horizontal;
    fill.setFillAmount(0);
    decoration(place(frame, "Marks", {0, 0}, {280, 52}), "powerup_meter_gloss", Color::clear());
    decoration(place(meter, "Bolt", {-130, 0}, {120, 120}), "powerup_meter_bolt", gold);
    label(row, "MeterCaption", {meterX + 20, captionY}, {400, 40}, tr("powerup.meter"), captionFontSize,
          white, 2);
    return fill;
}

// A powerup button: a glow (shown only while it is available), the face whose picture tells
// available from unavailable, press feedback and, while available, a pulse.
engine::Button& buildPowerupButton(Object& row, const PowerupArt& art, float x) {
    Object& powerup = place(row, art.objectName, {x, buttonY}, {buttonSize, buttonSize});
    Object& glow = place(powerup, "Glow", {0, 0}, {buttonSize * 1.45f, buttonSize * 1.45f});
    decoration(glow, "powerup_glow", Color::clear());
    auto& shimmer = glow.addComponent<engine::LoopAnimation>();
    shimmer.period = 1.2f;
    shimmer.amplitude = 0.1f;
    shimmer.playing = true;
    shimmer.playsWhile = GameController::PlayRuns;
    Object& face = place(powerup, "Face", {0, 0}, {buttonSize, buttonSize});
    auto& picture = image(face, art.unavailableSprite, Color::hex(0x8A8F98));

    auto& button = pressable(powerup);
    button.disabledTint = white; // the unavailable picture is grey already
    button.interactable = false;
    auto& pulse = powerup.addComponent<engine::LoopAnimation>();
    pulse.period = 0.8f;
    pulse.amplitude = 0.08f;
    pulse.playsWhile = GameController::PlayRuns;
    auto& look = powerup.addComponent<PowerupButtonLook>();
    look.picture = engine::ref(&picture);
    look.availableSprite = render::SpriteLibrary::get(art.availableSprite);
    look.unavailableSprite = render::SpriteLibrary::get(art.unavailableSprite);
    look.glow = glow.handle();

    auto& fill = powerup.addComponent<ButtonFill>();
    fill.myPowerType = art.type;
    button.addClickHandler([handle = engine::ref(&fill), handler = art.handler] {
        if (ButtonFill* live = handle.get())
            (live->*handler)();
    });
    label(row, fmt::format("{}Caption", art.objectName), {x, captionY}, {210, 40}, tr(art.caption),
          captionFontSize, white, 2);
    return button;
}

void buildBottomRow(Object& root, GameController& game, AudioManager& audio) {
    Object* row = game.bottomButtons.get();
    if (!row)
        return;
    // The meter's component sits on an object of its own that is never hidden, so that its fill
    // animations run on while the panels hide the bottom row.
    auto& meter = root.createChild("PowerupHandler").addComponent<PowerupHandler>();
    meter.mask = engine::ref(&buildMeter(*row));
    meter.audioManager = engine::ref(&audio);
    for (std::size_t i = 0; i < powerupArt.size(); ++i) {
        engine::Button& button = buildPowerupButton(*row, powerupArt[i], buttonX[i]);
        meter.buttons.push_back(engine::ref(&button));
        meter.powerups.push_back(button.object().handle());
    }
}

struct Explanation {
    const char* objectName;
    engine::WeakRef<Object> GameController::*field;
    const char* title;
    const char* icon;
    const char* text;
};

constexpr std::array<Explanation, 3> explanations{{
    {"extraBallPowerupDetail", &GameController::extraBallPowerupDetail, "powerup.extra_ball",
     "powerup_extraball_on", "powerup.extra_ball_text"},
    {"freeDaubPowerupDetail", &GameController::freeDaubPowerupDetail, "powerup.free_daub",
     "powerup_freedaub_on", "powerup.free_daub_text"},
    {"ballTimerPowerupDetail", &GameController::ballTimerPowerupDetail, "powerup.ball_timer",
     "powerup_balltimer_on", "powerup.ball_timer_text"},
}};

// The first-use explanation of a powerup, with its dismiss control; play waits while it is up.
void buildExplanation(Object& root, GameController& game, const Explanation& explanation) {
    Object& popup = dimmedLayer(root, explanation.objectName);
    Object& window = place(popup, "Window", {0, cardY}, {860, 1040});
    image(window, "powerup_popup", panelFallback);
    popInOnShow(popup, window, popSeconds);
    label(window, "Title", {0, 414}, {640, 110}, tr("powerup.new"), 58, white, 3);
    label(window, "Name", {0, 290}, {760, 110}, tr(explanation.title), 84, ink);
    Object& rays = place(window, "Rays", {0, 90}, {400, 400});
    decoration(rays, "powerup_rays", Color::clear());
    auto& turn = rays.addComponent<engine::LoopAnimation>();
    turn.period = 1.6f;
    turn.amplitude = 0.06f;
    turn.playing = true;
    turn.cycles = 3; // the explanation waits for the player: the rays turn a while, then rest
    decoration(place(window, "Icon", {0, 90}, {240, 240}), explanation.icon, gold);
    auto& text = message(window, "Text", {0, -170}, {720, 240}, tr(explanation.text), 44);
    text.wrap = true;

    Object& dismiss = place(window, "GotItButton", {0, -390}, {460, 150});
    image(dismiss, "btn_green", greenFallback);
    button(dismiss, [popupHandle = popup.handle()] {
        if (Object* shown = popupHandle.get())
            Singleton<PowerupHandler>::Instance().DisablePowerupPopup(*shown);
    });
    label(dismiss, "Label", {0, 4}, {420, 140}, tr("powerup.got_it"), 56, white, 3);

    popup.setActive(false);
    game.*explanation.field = popup.handle();
}

// The extra ball's pick panel: over the dimmed card, four numbers to pick from and the countdown.
void buildPickPanel(Object& root, GameController& game) {
    Object& panelObject = dimmedLayer(root, "selectNumberPanel");
    auto& panel = panelObject.addComponent<SelectNumberPanel>();
    Object& window = place(panelObject, "Window", {0, cardY}, {920, 1000});
    image(window, "powerup_popup", panelFallback);
    popInOnShow(panelObject, window, popSeconds);
    label(window, "Title", {0, 390}, {640, 110}, tr("powerup.extra_ball"), 64, white, 3);
    label(window, "Prompt", {0, 250}, {840, 110}, tr("powerup.pick"), 46, ink);

    const std::vector<render::SpriteRef> backgrounds = ballBackgrounds();
    Object& slots = place(window, "Slots", {0, 70}, {4 * slotPitch, slotSize});
    for (int i = 0; i < 4; ++i) {
        Object& slotObject = place(slots, fmt::format("Slot{}", i),
                                   {(static_cast<float>(i) - 1.5f) * slotPitch, 0}, {slotSize, slotSize});
        // The first child: a highlight, hidden whenever the panel opens.
        Object& highlight = place(slotObject, "Highlight", {0, 0}, {slotSize * 1.12f, slotSize * 1.12f});
        decoration(highlight, "powerup_slot_glow", gold);
        Object& background = place(slotObject, "Background", {0, 0}, {slotSize, slotSize});
        auto& backgroundImage = image(background, ballSprites[0], barFallback);
        auto& slot = slotObject.addComponent<SelectingCell>();
        slot.bgImg = engine::ref(&backgroundImage);
        slot.bgs = backgrounds;
        slot.valueTxt =
            engine::ref(&label(slotObject, "valueTxt", {0, 2}, {slotSize, slotSize}, {}, 72, ink));
        button(slotObject, call(slot, &SelectingCell::OnClick));
        panel.cells.push_back(engine::ref(&slot));
        panel.imgs.push_back(slotObject.handle());
    }

    countdown(window, panel, {0, -170}, 170, "10");
    auto& hint = message(window, "Hint", {0, -350}, {780, 120}, tr("powerup.pick_hint"), 42);
    hint.wrap = true;

    panelObject.setActive(false);
    game.selectNumberPanel = panelObject.handle();
}

// The picked-number panel, in the place of the ball strip: the picked ball, the call to daub it
// and the countdown. It lets taps through to the card.
void buildPickedNumberPanel(Object& root, GameController& game) {
    Object& panelObject = place(root, "selectedNumberPanel", {0, stripY}, {1080, 200});
    auto& panel = panelObject.addComponent<SelectedNumberPanel>();
    Object& bar = place(panelObject, "Bar", {0, 0}, {1080, 200});
    decoration(bar, "powerup_panel_bar", barFallback);
    popInOnShow(panelObject, bar, popSeconds);

    Object& slotObject = place(bar, "Slot0", {-385, 0}, {160, 160});
    Object& background = place(slotObject, "Background", {0, 0}, {160, 160});
    auto& backgroundImage = decoration(background, ballSprites[0], barFallback);
    auto& slot = slotObject.addComponent<selectedCell>();
    slot.bgImg = engine::ref(&backgroundImage);
    slot.bgs = ballBackgrounds();
    slot.valueTxt = engine::ref(&label(slotObject, "valueTxt", {0, 2}, {160, 160}, {}, 64, ink));
    panel.cells.push_back(slotObject.handle());

    label(bar, "Title", {5, 28}, {600, 80}, tr("powerup.daub_now"), 62, gold, 4);
    label(bar, "Subtitle", {5, -40}, {600, 56}, tr("powerup.extra_ball_points"), 34, white, 2);
    countdown(bar, panel, {395, 0}, 150, "5");

    panelObject.setActive(false);
    game.selectedNumberPanel = panelObject.handle();
}

// The free-daub panel, in the place of the ball strip: the star, the call to daub any number and
// the countdown. It lets taps through to the card.
void buildFreeDaubPanel(Object& root, GameController& game) {
    Object& panelObject = place(root, "selectThreeNumberPanel", {0, stripY}, {1080, 200});
    auto& panel = panelObject.addComponent<PanelHandler>();
    Object& bar = place(panelObject, "Bar", {0, 0}, {1080, 200});
    decoration(bar, "powerup_panel_bar", barFallback);
    popInOnShow(panelObject, bar, popSeconds);

    Object& star = place(bar, "Star", {-385, 0}, {150, 150});
    decoration(star, "powerup_freedaub_on", gold);
    auto& twinkle = star.addComponent<engine::LoopAnimation>();
    twinkle.period = 0.8f;
    twinkle.amplitude = 0.08f;
    twinkle.playing = true;
    twinkle.playsWhile = GameController::PlayRuns;

    label(bar, "Title", {5, 28}, {600, 80}, tr("powerup.free_daub_now"), 62, gold, 4);
    label(bar, "Subtitle", {5, -40}, {600, 56}, tr("powerup.tap_any"), 34, white, 2);
    countdown(bar, panel, {395, 0}, 150, "10");

    panelObject.setActive(false);
    game.selectThreeNumberPanel = panelObject.handle();
}

} // namespace

void buildPowerups(Object& gameRoot, GameController& game, AudioManager& audio) {
    buildBottomRow(gameRoot, game, audio);
    buildPickedNumberPanel(gameRoot, game);
    buildFreeDaubPanel(gameRoot, game);
    buildPickPanel(gameRoot, game);
    for (const Explanation& explanation : explanations)
        buildExplanation(gameRoot, game, explanation);
}

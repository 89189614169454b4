/*
 * Adds the accessibility parts to a game or menu screen that is already built. For the game, cards
 * are looked up by path, and describeCard gives each a back, glows for its cells and, where it has
 * a tab, a badge, all collected in an AccessCard. The list is then copied into the components that
 * share it, so it has to be complete by that point. Both builders also make an options page, a
 * button that opens it and a focus ring for keyboard play.
 */
#include "screens/authoring/AccessAuthoring.h"

#include "core/CellData.h"
#include "core/GameController.h"
#include "core/NumberValues.h"
#include "core/Timer.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/Text.h"
#include "screens/BallLook.h"
#include "screens/CalledNumberCue.h"
#include "screens/CardLook.h"
#include "screens/KeyboardNavigator.h"
#include "screens/OneToGoGlow.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/OptionsAuthoring.h"

#include <array>
#include <fmt/format.h>

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using namespace authoring;

// --- layout (canvas units, y up) ---

// The card back stands out this far around the card's panel (940 x 1040).
constexpr Vec2 cardBackSize{1010, 1124};
// Added to the whole width and height, so half of it falls on each side: a face 150 wide gets a
// glow of 172, 11 more per side.
constexpr float glowGrowth = 22;
constexpr Vec2 badgeOffset{112, 34};
constexpr float badgeSize = 76;
constexpr Vec2 pauseOptionsPosition{0, -430};
constexpr Vec2 pauseOptionsSize{480, 110};
constexpr std::array<const char*, 5> letters{"B", "I", "N", "G", "O"};

engine::Image* imageOf(Object* object) {
    return object ? object->getComponent<engine::Image>() : nullptr;
}

engine::Button* buttonOf(Object* object) {
    return object ? object->getComponent<engine::Button>() : nullptr;
}

// The five discs at `pathPattern` ("Header/{}" with the letter) under `parent`, with their letters.
LetterDiscs letterDiscs(Object& parent, std::string_view pathPattern) {
    LetterDiscs found;
    for (std::size_t letter = 0; letter < letters.size(); ++letter) {
        // fmt::runtime is needed because the pattern is a parameter and not a compile-time
        // constant. "Header/{}" becomes "Header/B" for the first letter.
        Object* disc = parent.find(fmt::format(fmt::runtime(pathPattern), letters[letter]));
        found.discs[letter] = engine::ref(imageOf(disc));
        if (Object* text = disc ? disc->findChild("Letter") : nullptr)
            found.letters[letter] = engine::ref(text->getComponent<engine::Text>());
    }
    return found;
}

// Collects a card built by the game screen and adds its back and its cells' glows.
AccessCard describeCard(Object& card, Object* tab) {
    AccessCard described;
    described.card = card.handle();

    Object& back = place(*card.parent(), card.name() + "Back", card.anchoredPosition(), cardBackSize);
    back.setLocalScale(card.localScale());
    // Takes the card's own index among the siblings, so that the back comes before the card and
    // lies behind it.
    back.setSiblingIndex(card.siblingIndex());
    described.back = engine::ref(&decoration(back, "card_back_0", Color::clear()));
    back.setActive(false);

    described.header = letterDiscs(card, "Header/{}");

    Object* grid = card.findChild("Grid");
    // Stops at the shorter of the grid and the cell array. Cells and glows share the index, so a
    // child without a cell or a button leaves a gap and does not shift those after it.
    for (std::size_t i = 0; grid && i < described.cells.size() && i < grid->childCount(); ++i) {
        Object& cellObject = grid->child(i);
        CellData* cell = cellObject.getComponent<CellData>();
        described.cells[i] = engine::ref(cell);
        Object* face = cell ? cell->button.get() : nullptr;
        if (!face)
            continue;
        const Vec2 size = face->rect().sizeDelta + Vec2{glowGrowth, glowGrowth};
        Object& glow = place(*face, "Glow", {0, 0}, size);
        // The glow is a child of the face and so moves with it; as the first child it stays
        // beneath the face's other children.
        glow.setAsFirstSibling();
        auto& breathe = glow.addComponent<engine::LoopAnimation>();
        breathe.period = 1.4f;
        breathe.amplitude = 0.06f;
        breathe.playing = true;
        breathe.playsWhile = GameController::PlayRuns;
        described.glows[i] = engine::ref(&decoration(glow, "cell_glow", Color{1, 0.85f, 0.3f, 0.6f}));
        glow.setActive(false);
    }

    // The single card is described without a tab, and its tabBadge stays unset.
    if (tab) {
        Object& badge = place(*tab, "Badge", badgeOffset, {badgeSize, badgeSize});
        decoration(badge, "badge_dot", Color::hex(0xE8175D));
        // The number just called, which stands open on this card.
        label(badge, "Number", {0, 2}, {badgeSize - 8, badgeSize - 8}, verbatim(""), 40, white, 2).wrap =
            false;
        badge.setActive(false);
        described.tabBadge = badge.handle();
    }
    return described;
}

// The ball template with a BallLook after its NumberValues: colour-safe colours.
engine::Prefab withBallLook(engine::Prefab ball) {
    return {ball.name, [build = ball.build](Object& root) {
                // The wrapped build has to run first, since the "Background" child looked up below
                // must exist by then.
                if (build)
                    build(root);
                auto& look = root.addComponent<BallLook>();
                look.background = engine::ref(imageOf(root.findChild("Background")));
            }};
}

Object& buildFocusRing(Object& root) {
    Object& ring = place(root, "FocusRing", {0, 0}, {200, 200});
    decoration(ring, "focus_ring", Color::hex(0xFFD34E, 0.8f));
    ring.setActive(false);
    return ring;
}

} // namespace

void buildGameAccessibility(Object& root, GameController& game) {
    // Filled in a fixed order: the single card, then dual cards 1 and 2. A card that is not found
    // is left out, and the later ones move up.
    AccessCards cards;
    if (Object* single = root.find("singleBoard/Card"))
        cards.push_back(describeCard(*single, nullptr));
    // For card 1 the path ends in "dualboardBoard1/Card1" and the tab is "card1_Btn".
    for (int card = 1; card <= 2; ++card)
        if (Object* dual = root.find(
                fmt::format("dualBoard/Viewport/boardTransform/dualboardBoard{}/Card{}", card, card)))
            cards.push_back(
                describeCard(*dual, root.find(fmt::format("dualBoard/CardTabs/card{}_Btn", card))));

    Object& access = root.createChild("Accessibility");
    auto& look = access.addComponent<CardLook>();
    look.cards = cards;
    look.otherLetters = {letterDiscs(root, "BingoCelebration/bingoAnimObj_{}")};
    if (Object* clockText = root.find("TopBar/ClockPill/timerText"))
        look.clockText = engine::ref(clockText->getComponent<engine::Text>());
    look.ballStrip = game.numT;
    access.addComponent<OneToGoGlow>().cards = cards;
    auto& cue = access.addComponent<CalledNumberCue>();
    cue.cards = cards;
    auto& chime = access.createChild("Chime").addComponent<engine::AudioSource>();
    cue.chimeSource = engine::ref(&chime);
    cue.chimeSound = engine::AudioLibrary::clip("calledChime");

    // The template is moved out, wrapped and put back, so that balls built from it afterwards
    // carry the look. A second call would wrap it again and add two BallLooks to a ball.
    game.numTemplate = withBallLook(std::move(game.numTemplate));

    // Built before its button, because the click handler captures the page's handle.
    Object& page = buildOptionsPage(root);
    if (Object* dialog = root.find("pausePanel/pausePage"))
        captionButton(
            *dialog, "OptionsBtn", pauseOptionsPosition, pauseOptionsSize, "btn_blue", Color::hex(0x3D7BF7),
            tr("options.title_button"), 48,
            [target = page.handle()] {
                // The handle is resolved at the click, so a page destroyed in the meantime is
                // skipped and not reached through a dangling reference.
                if (Object* shown = target.get())
                    shown->setActive(true);
            },
            PressMotion::Bounce, "icon_options");

    auto& keys = access.addComponent<KeyboardNavigator>();
    keys.focusRing = buildFocusRing(root).handle();
    keys.claimButton = engine::ref(buttonOf(game.singleCardBingoBtn.get()));
    keys.pauseButton = engine::ref(buttonOf(root.find("TopBar/PauseButton")));
    keys.cardTabs = {game.card1_Btn, game.card2_Btn};
    // Adds the button of each card's first cell in the order of `cards`; a card without that cell
    // adds no entry.
    for (const AccessCard& card : cards)
        if (CellData* first = card.cells[0].get())
            keys.firstFocus.push_back(engine::ref(buttonOf(first->button.get())));
}

void buildMenuAccessibility(Object& root, Object& bottomBar, float buttonX, float buttonSize) {
    Object& page = buildOptionsPage(root);
    buildOptionsButton(bottomBar, "OptionsBtn", {buttonX, 0}, buttonSize, page);
    label(bottomBar, "OptionsCaption", {buttonX, -102}, {196, 50}, tr("options.caption"), 32, white, 3);
    auto& keys = root.createChild("Accessibility").addComponent<KeyboardNavigator>();
    keys.focusRing = buildFocusRing(root).handle();
    // There are no cards here, so the play button is the one entry.
    keys.firstFocus = {engine::ref(buttonOf(root.findChild("playBtn")))};
}

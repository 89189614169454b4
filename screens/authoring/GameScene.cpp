#include "screens/authoring/GameScene.h"

#include "core/BallStrip.h"
#include "core/CellData.h"
#include "core/CellType.h"
#include "core/GameController.h"
#include "core/NumberValues.h"
#include "core/Timer.h"
#include "online/BoardProgressSender.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "progression/BonusStorePage.h"
#include "progression/DailyRewardsManager.h"
#include "records/GameRecorder.h"
#include "screens/AudioManager.h"
#include "screens/CanvasScaleHandler.h"
#include "screens/DualCardSwitcher.h"
#include "screens/GameAnnouncer.h"
#include "screens/GameOverPanel.h"
#include "screens/MusicBtn.h"
#include "screens/PausePage.h"
#include "screens/ShapeLayout.h"
#include "screens/ShowEffect.h"
#include "screens/SoundBtn.h"
#include "screens/UnlockNoticeStrip.h"
#include "screens/VibrationBtn.h"
#include "screens/authoring/AccessAuthoring.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/BoardAuthoring.h"
#include "screens/authoring/BonusStoreAuthoring.h"
#include "screens/authoring/DailyRewardsAuthoring.h"
#include "screens/authoring/LandscapePage.h"
#include "screens/authoring/PowerupAuthoring.h"
#include "screens/authoring/RecordsAuthoring.h"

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
using engine::RectTransform;
using engine::Vec2;
using engine::WeakRef;
using namespace authoring;

// --- look ---

const Color penaltyRed = Color::hex(0xFF5A5A);
// Drawn where a sprite has not been drawn yet: one flat colour a letter.
const std::array<Color, 5> letterFallbacks{Color::hex(0x2F80ED), Color::hex(0xEB5757), Color::hex(0x27AE60),
                                           Color::hex(0x8A8F98), Color::hex(0x333333)};
// Indexed by card column. The same index is cast to `cellType` when the cards and the celebration
// are built, so the order here, the ball pictures' order and the enum's first five values have to
// agree.
constexpr std::array<const char*, 5> letters{"B", "I", "N", "G", "O"};
// Handed to the ball's `NumberValues` as a list in this order, with the first entry as the picture
// a new ball starts with.
constexpr std::array<const char*, 5> ballSprites{"ball_b", "ball_i", "ball_n", "ball_g", "ball_o"};

// --- layout (canvas units; the canvas is 1080x1920, (0, 0) its centre, y up) ---

constexpr float canvasWidth = 1080;
constexpr float canvasHeight = 1920;
constexpr float topBarY = 860;            // 760..960
constexpr float stripY = 670;             // 580..760
constexpr float cardY = 40;               // the single card, 570..-490 (its drawn rim ends at -463)
constexpr float bingoButtonY = -555;      // -482..-628
constexpr Vec2 wrongClaimOffset{-380, 0}; // from the bingo button (520 wide), on its left
constexpr float bottomButtonsY = -715;    // -635..-795; the advert banner takes -800..-960 below it
// The dual view: the card buttons above a slightly smaller card (the bingo button's right is kept
// free for the background button).
constexpr float dualTabsY = 530;
constexpr Vec2 dualTabSize{240, 98}; // 49 pixels high on a 540-pixel-wide phone
constexpr float dualCardY = 10;
constexpr float dualCardScale = 0.9f;
// The card panel's art draws its white face inside a rim: 32/1020 of its width in from each side,
// 28/1180 of its height down from the top and 48/1180 up from the bottom. On a 940x1060 card that
// face spans x -440..440 and y 505..-487; the header and the five rows sit on it with a margin.
constexpr Vec2 cardSize{940, 1060};
constexpr float cellSize = 160;
constexpr float cellPitch = 167;
// A wrong daub's "-50" stands over the cell's top edge, between its number and the one above it.
constexpr Vec2 penaltyOffset{0, 86};
constexpr float headerDiscSize = 128;
constexpr float headerY = 430;   // 494..366
constexpr float firstRowY = 274; // the rows' centres 274..-394; the last row ends at -474
// The daily step's notice (800 x 360) over the game-over panel's trophy, between title and total.
constexpr float unlockNoticeScale = 0.78f;
// In a daily board game that place holds the board's row: the notice's strip shares the title's row
// instead (the panel is 980 wide; the title narrows to the part left of the strip), and in landscape
// stands over the middle column, above the breakdown.
constexpr Vec2 noticeStripPosition{200, 715};
constexpr Vec2 noticeStripSize{450, 130};
constexpr Vec2 narrowedTitlePosition{-240, 715};
constexpr float narrowedTitleWidth = 400;
// There it is a little larger, so that its message reads at 12 pixels on a phone on its side.
constexpr Vec2 noticeStripInLandscape{0, 316};
constexpr float noticeStripScaleInLandscape = 1.25f;
// The celebration's letters over the card header's discs, a little larger.
constexpr float celebrationLetterSize = 150;
constexpr float ballSize = 190;
constexpr float ballRingScale = 1.14f; // the progress ring around the ball
// The ball's white face is 0.4 of its size from its centre (76 units): "47" at 70 and an "O" at 48
// over it lie inside that circle. The newest ball on the strip (at 0.92) shows its number as large
// as a card's (64).
// (Each box is a line's height: 1.2 times its font size.)
constexpr Vec2 ballNumberAt{0, -16};
constexpr float ballNumberSize = 70;
constexpr Vec2 ballNumberBox{124, ballNumberSize * 1.2f};
constexpr Vec2 ballLetterAt{0, 42};
constexpr float ballLetterSize = 48;
constexpr Vec2 ballLetterBox{60, ballLetterSize * 1.2f};
// On a landscape column's upright strip the balls are larger: an older ball's letter stays over
// 12 pixels high on a phone on its side.
constexpr float landscapeBallScale = 1.25f;
constexpr float stripViewWidth = 1040;
// Taller than the strip: the larger balls of the large-numbers option (and a tall phone's) stand
// out of it a little, never clipped.
constexpr float stripViewHeight = 300;
constexpr float ballSpawnX = 385;    // the newest ball, at the right end of the strip
constexpr float dualCardStep = 1080; // the scroll content moves from 0 (card 1) to -1080 (card 2)
constexpr float cardScrollSeconds = 0.3f;
// Both cards in view (landscape): their centres this far apart in the board, a gap of 40 between.
constexpr float landscapeCardPitch = cardSize.x * dualCardScale + 40;

// Where the game's caption buttons put their icon and caption.
constexpr CaptionLook gameCaptions{.iconScale = 0.62f,
                                   .iconInset = 36,
                                   .iconY = 0,
                                   .iconGap = 10,
                                   .captionY = 4,
                                   .captionMargin = 40,
                                   .outline = 3,
                                   .wrap = false};

// --- building blocks ---

enum class Edge { Top, Bottom };

// Keeps an object placed on the 1080x1920 reference canvas at the same distance from the top or
// bottom edge on a taller or shorter canvas (a tall phone), instead of at the same distance from
// the centre.
void pinToEdge(Object* object, Edge edge) {
    // Callers pass the result of a lookup by name, which may be null; such a name is skipped.
    // Renaming an object therefore leaves it unpinned without an error.
    if (!object)
        return;
    constexpr float halfReferenceHeight = 960;
    RectTransform& rect = object->rect();
    float anchorY = edge == Edge::Top ? 1.0f : 0.0f;
    // Only the vertical anchors move; the horizontal ones keep their values.
    rect.anchorMin.y = anchorY;
    rect.anchorMax.y = anchorY;
    // Converts an offset from the centre into one from the edge. The top bar at 860 becomes 860 -
    // 960 = -100, so its centre stays 100 below the top; the bottom row at -715 becomes 245 above
    // the bottom. The object must still be anchored to the vertical centre when it comes in: a
    // second call would add the 960 again.
    rect.anchoredPosition.y += edge == Edge::Top ? -halfReferenceHeight : halfReferenceHeight;
}

// The effect object pops in from nothing each time it is shown.
ShowEffect& popIn(Object& object, float seconds = 0.3f) {
    // The effect is returned so that a caller can add a hold or a fade-out to the pop, as the
    // penalty label does. Callers that want nothing more ignore the result.
    auto& effect = object.addComponent<ShowEffect>();
    effect.popSeconds = seconds;
    return effect;
}

// --- the scene's parts ---

struct Art {
    // The sprites that the cells swap in during play. They are looked up once when the struct is
    // created, and one instance is passed to both board builders, so the 75 cells of the three
    // cards share the same references.
    render::SpriteRef daub = render::SpriteLibrary::get("daub");
    render::SpriteRef powerupStar = render::SpriteLibrary::get("star_powerup");
    std::array<render::SpriteRef, 4> goldenStars{
        render::SpriteLibrary::get("star_gold_1"), render::SpriteLibrary::get("star_gold_2"),
        render::SpriteLibrary::get("star_gold_3"), render::SpriteLibrary::get("star_gold_4")};
};

// Music and effects get a source each, because looping and volume are set per source: the music
// repeats at half volume while short effects play on the other one.
AudioManager& buildAudio(Object& root) {
    Object& audio = root.createChild("AudioManager");
    auto& effects = audio.createChild("Effects").addComponent<engine::AudioSource>();
    auto& music = audio.createChild("Music").addComponent<engine::AudioSource>();
    music.loop = true;
    music.volume = 0.5f;
    // The manager sits on the parent object and refers to the two child sources. The returned
    // reference goes on to the controller, the cells and the panels that play sounds or switch
    // them off.
    auto& manager = audio.addComponent<AudioManager>();
    manager.audioSource = engine::ref(&effects);
    manager.bgmAudioSource = engine::ref(&music);
    manager.cellClickSound = engine::AudioLibrary::clip("cellClick");
    manager.wrongCellClickedSound = engine::AudioLibrary::clip("wrongCellClick");
    manager.bingoLineSound = engine::AudioLibrary::clip("bingoLine");
    manager.powerUpActivatedSound = engine::AudioLibrary::clip("powerUpActivated");
    manager.bgMusic = engine::AudioLibrary::clip("bgMusic");
    manager.gameOverSound = engine::AudioLibrary::clip("gameOver");
    return manager;
}

void buildTopBar(Object& root, GameController& game, Timer& clock) {
    Object& bar = place(root, "TopBar", {0, topBarY}, {canvasWidth, 200});
    image(bar, "topbar", barFallback);

    Object& pause = place(bar, "PauseButton", {-440, -6}, {130, 130});
    image(pause, "btn_round", gold);
    button(pause, call(game, &GameController::PauseGame));
    accessibleName(pause, tr("access.pause"));
    decoration(place(pause, "Icon", {0, 0}, {76, 76}), "icon_pause", ink);

    label(bar, "ScoreCaption", {-110, 62}, {360, 50}, tr("game.score"), 40, white, 2);
    Object& scorePill = place(bar, "ScorePill", {-110, -22}, {360, 110});
    image(scorePill, "pill_panel", panelFallback);
    game.scoreTxt = engine::ref(&label(scorePill, "scoreTxt", {0, 0}, {340, 100}, verbatim("0"), 56, ink));

    label(bar, "TimeCaption", {300, 62}, {360, 50}, tr("game.time"), 40, white, 2);
    Object& clockPill = place(bar, "ClockPill", {300, -22}, {360, 110});
    image(clockPill, "pill_panel", panelFallback);
    auto& timerText = label(clockPill, "timerText", {0, 0}, {340, 100}, verbatim("02:00"), 56, ink);
    auto& hurry = timerText.object().addComponent<engine::LoopAnimation>();
    hurry.style = engine::LoopAnimation::Style::Pulse;
    hurry.period = 0.5f;
    hurry.amplitude = 0.18f;
    hurry.playsWhile = GameController::PlayRuns;
    clock.setTimerText(engine::ref(&timerText));
}

// The ball template: its letter background (which pulses until the ring starts), its number and
// its radial progress ring, hidden until the ball's clock starts.
engine::Prefab ballTemplate() {
    std::vector<render::SpriteRef> backgrounds;
    for (const char* name : ballSprites)
        backgrounds.push_back(render::SpriteLibrary::get(name));
    render::SpriteRef ring = render::SpriteLibrary::get("ball_ring");
    return {"Ball", [backgrounds, ring](Object& ball) {
                ball.rect().sizeDelta = {ballSize, ballSize};
                auto& values = ball.addComponent<NumberValues>();

                Object& background = place(ball, "Background", {0, 0}, {ballSize, ballSize});
                auto& backgroundImage = background.addComponent<engine::Image>();
                backgroundImage.sprite = backgrounds[0];
                backgroundImage.color = backgroundImage.sprite ? white : letterFallbacks[0];
                backgroundImage.blocksTaps = false;
                auto& entrance = background.addComponent<engine::LoopAnimation>();
                entrance.period = 0.35f;
                entrance.amplitude = 0.12f;
                entrance.playing = true;
                entrance.playsWhile = GameController::PlayRuns;
                values.setBackground(engine::ref(&backgroundImage), backgrounds);

                // Both inside the white face: the letter small at its top, the number large below it.
                auto& number = label(ball, "Number", ballNumberAt, ballNumberBox, {}, ballNumberSize, ink);
                number.wrap = false;
                values.numValTxt = engine::ref(&number);
                auto& letter = label(ball, "Letter", ballLetterAt, ballLetterBox, {}, ballLetterSize, ink);
                letter.wrap = false;
                values.letterTxt = engine::ref(&letter);

                Object& progress =
                    place(ball, "Progress", {0, 0}, {ballSize * ballRingScale, ballSize * ballRingScale});
                progress.setActive(false);
                Object& fill = cover(progress, "Ring");
                auto& ringImage = fill.addComponent<engine::Image>();
                ringImage.sprite = ring;
                ringImage.color = ring ? white : gold;
                ringImage.blocksTaps = false;
                ringImage.filled = true;
                ringImage.fill.method = render::FillMethod::Radial360;
                values.progressBarBg = progress.handle();
                values.mask = engine::ref(&ringImage);
            }};
}

void buildStrip(Object& root, GameController& game) {
    Object& strip = place(root, "ballsScrollView", {0, stripY}, {canvasWidth, 180});
    image(strip, "strip_panel", barFallback);
    Object& viewport = place(strip, "Viewport", {0, 0}, {stripViewWidth, stripViewHeight});
    viewport.addComponent<engine::RectMask>();
    Object& glow = place(viewport, "LatestGlow", {ballSpawnX, 0}, {168, 168});
    decoration(glow, "header_ball", Color{1, 1, 1, 0.35f}, Color{1, 1, 1, 0.35f});
    Object& spawn = place(viewport, "numT", {ballSpawnX, 0}, {ballSize, ballSize});
    game.ballsScrollView = strip.handle();
    game.numT = spawn.handle();
    game.numTemplate = ballTemplate();
}

// A card: the panel, the B-I-N-G-O header, the 25 cells (row-major) and, above them, each cell's
// score pop-up, "-50" label and burst. The centre cell is the free space: marked from the start
// and not tappable, so the patterns through it need only their other four cells.
CellList buildCard(Object& parent, std::string name, Vec2 position, float scale, const Art& art,
                   AudioManager& audio) {
    Object& card = place(parent, std::move(name), position, cardSize);
    card.setLocalScale({scale, scale, 1});
    image(card, "card_panel", panelFallback);

    Object& header = place(card, "Header", {0, headerY}, {cardSize.x, headerDiscSize});
    for (int column = 0; column < 5; ++column) {
        Object& disc = place(header, letters[column], {(static_cast<float>(column) - 2) * cellPitch, 0},
                             {headerDiscSize, headerDiscSize});
        Color tint = *CellTypeTint(static_cast<cellType>(column));
        decoration(disc, "header_ball", tint, tint);
        label(disc, "Letter", {0, 3}, {headerDiscSize, headerDiscSize}, verbatim(letters[column]), 76, white,
              3);
    }

    Object& grid = place(card, "Grid", {0, 0}, cardSize);
    Object& popups = place(card, "Popups", {0, 0}, cardSize);
    CellList cells;
    for (int index = 0; index < 25; ++index) {
        const int row = index / 5;
        const int column = index % 5;
        const bool centre = row == 2 && column == 2;
        const Vec2 at{(static_cast<float>(column) - 2) * cellPitch,
                      firstRowY - static_cast<float>(row) * cellPitch};

        Object& cellObject = place(grid, fmt::format("Cell_{}", index), at, {cellSize, cellSize});
        auto& cell = cellObject.addComponent<CellData>();
        cell.celltype = static_cast<cellType>(column);

        Object& face = place(cellObject, "Button", {0, 0}, {cellSize, cellSize});
        image(face, centre ? "cell_free" : "cell", centre ? gold : white);
        if (!centre) {
            // The cell hooks its OnClick to this button when it wakes; a daubed cell's button is
            // switched off, and its daub mark alone shows that.
            pressable(face).disabledTint = white;
        }
        cell.button = face.handle();

        Object& daub = place(face, "Daub", {0, 0}, {cellSize - 12, cellSize - 12});
        cell.buttonImg = engine::ref(&decoration(daub, "daub", penaltyRed));
        daub.setActive(false);
        Object& star = place(face, "Star", {0, 0}, {cellSize - 30, cellSize - 30});
        cell.starImg = engine::ref(&decoration(star, "star_powerup", gold));
        star.setActive(false);
        auto& number = label(face, "Number", {0, 2}, {cellSize, cellSize}, {}, 64, ink);
        cell.valueTxt = engine::ref(&number);
        if (centre) {
            number.object().setActive(false);
            cell.occupied = true;
        }
        cell.occupiedImg = art.daub;
        cell.occupiedStarImg = art.powerupStar;
        cell.occupiedTextColor = white;
        cell.goldenStarImg = art.goldenStars[0];
        cell.golden_2_StarImg = art.goldenStars[1];
        cell.golden_3_StarImg = art.goldenStars[2];
        cell.golden_4_StarImg = art.goldenStars[3];
        cell.audioManager = engine::ref(&audio);

        Object& pop = place(popups, fmt::format("Pop({},{})", row, column), at, {cellSize, cellSize});
        Object& burst = place(pop, "particles", {0, 0}, {260, 260});
        decoration(burst, "particles_burst", Color{1, 0.85f, 0.3f, 0.6f});
        auto& burstEffect = burst.addComponent<ShowEffect>();
        burstEffect.growFrom = 0.4f;
        burstEffect.fadeOutSeconds = 0.55f;
        burst.setActive(false);
        cell.particles = burst.handle();

        auto& daubScore = label(pop, "daubScoreText", {0, 62}, {cellSize + 60, 64}, {}, 50, gold, 4);
        popIn(daubScore.object(), 0.25f);
        daubScore.object().setActive(false);
        cell.daubScoreText = engine::ref(&daubScore);

        auto& penalty = label(pop, "penalityScoreText", penaltyOffset, {cellSize, 70}, verbatim("-50"), 52,
                              penaltyRed, 4);
        penalty.outlineColor = white;
        auto& fade = popIn(penalty.object(), 0.2f);
        fade.holdSeconds = 0.6f;
        fade.fadeOutSeconds = 0.5f;
        penalty.object().setActive(false);
        cell.penalityScoreText = engine::ref(&penalty);

        cells.push_back(engine::ref(&cell));
    }
    return cells;
}

void buildSingleBoard(Object& root, GameController& game, const Art& art, AudioManager& audio) {
    Object& board = place(root, "singleBoard", {0, cardY}, {canvasWidth, cardSize.y});
    CellList cells = buildCard(board, "Card", {0, 0}, 1, art, audio);
    // Both lists start out with the same 25 cells. They hold references, so a change to a cell is
    // seen through either list.
    game.allCells = cells;
    game.boardCells = cells;
    // The single and the dual board are both built for every scene and both start hidden. The
    // controller gets their handles and can show the one the game needs.
    board.setActive(false);
    game.singleBoard = board.handle();
}

// The two dual cards side by side in a horizontally scrolling container, switched by a
// DualCardSwitcher: the content is at x 0 with card 1 in view and at -1080 with card 2 in view.
void buildDualBoard(Object& root, GameController& game, const Art& art, AudioManager& audio) {
    Object& board = place(root, "dualBoard", {0, 0}, {canvasWidth, canvasHeight});

    const float viewHeight = cardSize.y * dualCardScale + 20;
    Object& viewport = place(board, "Viewport", {0, dualCardY}, {canvasWidth, viewHeight});
    viewport.addComponent<engine::RectMask>();
    auto& cardsGroup = viewport.addComponent<engine::CanvasGroup>();
    Object& content = viewport.createChild("boardTransform");
    content.rect().anchorMin = {0, 0.5f};
    content.rect().anchorMax = {0, 0.5f};
    content.rect().pivot = {0, 0.5f};
    content.rect().sizeDelta = {dualCardStep * 2, viewHeight};
    content.setAnchoredPosition({0, 0});

    Object& view1 = place(content, "dualboardBoard1", {-dualCardStep / 2, 0}, {canvasWidth, viewHeight});
    Object& view2 = place(content, "dualboardBoard2", {dualCardStep / 2, 0}, {canvasWidth, viewHeight});
    CellList first = buildCard(view1, "Card1", {0, 0}, dualCardScale, art, audio);
    CellList second = buildCard(view2, "Card2", {0, 0}, dualCardScale, art, audio);
    game.FirstBoardCells = first;
    game.FirstBoardAllCells = first;
    game.secondBoardCells = second;
    game.secondBoardAllCells = second;
    view2.setActive(false);

    Object& tabs = place(board, "CardTabs", {0, dualTabsY}, {canvasWidth, dualTabSize.y});
    render::SpriteRef tabSprite = render::SpriteLibrary::get("btn_tab");
    render::SpriteRef activeTabSprite = render::SpriteLibrary::get("btn_tab_active");
    auto makeTab = [&](std::string name, float x, i18n::Message caption) -> engine::Button& {
        Object& tab = place(tabs, std::move(name), {x, 0}, dualTabSize);
        image(tab, "btn_tab", Color::hex(0x7A5CC7));
        auto& tabButton = pressable(tab);
        // The current card's button takes no taps but must not look switched off.
        tabButton.disabledTint = white;
        label(tab, "Label", {0, 2}, {230, 76}, std::move(caption), 40, white, 3).wrap = false;
        return tabButton;
    };
    engine::Button& tab1 = makeTab("card1_Btn", -135, tr("game.card_1"));
    engine::Button& tab2 = makeTab("card2_Btn", 135, tr("game.card_2"));
    tab1.setInteractable(false);

    auto& scroll = viewport.addComponent<engine::ScrollView>();
    scroll.content = content.handle();
    scroll.viewport = viewport.handle();

    auto& switcher = board.addComponent<DualCardSwitcher>();
    switcher.game = engine::ref(&game);
    switcher.content = content.handle();
    switcher.views = {view1.handle(), view2.handle()};
    switcher.tabs = {engine::ref(&tab1), engine::ref(&tab2)};
    switcher.cards = engine::ref(&cardsGroup);
    switcher.scroll = engine::ref(&scroll);
    switcher.tabSprite = tabSprite;
    switcher.activeTabSprite = activeTabSprite;
    switcher.cardStep = dualCardStep;
    switcher.slideSeconds = cardScrollSeconds;
    if (auto* picture = tab1.object().getComponent<engine::Image>(); picture && activeTabSprite)
        picture->sprite = activeTabSprite;
    tab1.addClickHandler([handle = engine::ref(&switcher)] {
        if (auto* live = handle.get())
            live->ShowCard(1);
    });
    tab2.addClickHandler([handle = engine::ref(&switcher)] {
        if (auto* live = handle.get())
            live->ShowCard(2);
    });
    scroll.onBeginDrag = [handle = engine::ref(&switcher)] {
        if (auto* live = handle.get())
            live->BeginDrag();
    };
    scroll.onEndDrag = [handle = engine::ref(&switcher)] {
        if (auto* live = handle.get())
            live->EndDrag();
    };

    board.setActive(false);
    game.dualBoard = board.handle();
    game.dualboardBoard1 = view1.handle();
    game.dualboardBoard2 = view2.handle();
    game.boardTransform = content.handle();
    game.card1_Btn = engine::ref(&tab1);
    game.card2_Btn = engine::ref(&tab2);
}

void buildBingoButton(Object& root, GameController& game) {
    Object& bingo = place(root, "singleCardBingoBtn", {0, bingoButtonY}, {520, 146});
    image(bingo, "btn_bingo", Color::hex(0xFF8A00));
    button(bingo, call(game, &GameController::CheckBingo));
    label(bingo, "Label", {0, 4}, {500, 140}, tr("game.bingo"), 80, white, 4);
    // A wrong claim's "-100" beside the button, clear of the card's last row.
    auto& wrong =
        label(bingo, "WrongClaim", wrongClaimOffset, {220, 90}, verbatim("-100"), 64, penaltyRed, 4);
    wrong.outlineColor = white;
    popIn(wrong.object(), 0.25f);
    wrong.object().setActive(false);
    game.singleCardBingoBtn = bingo.handle();

    // The powerup meter and buttons come later; their row is kept free above the advert banner.
    game.bottomButtons = place(root, "bottomButtons", {0, bottomButtonsY}, {canvasWidth, 160}).handle();
}

void buildFireflies(Object& root, GameController& game) {
    constexpr std::array<Vec2, 6> spots{Vec2{-505, 380}, Vec2{505, 180},   Vec2{-505, -160},
                                        Vec2{505, -380}, Vec2{-420, -700}, Vec2{430, -560}};
    Object& flies = cover(root, "FireFlies");
    for (std::size_t i = 0; i < spots.size(); ++i) {
        Object& fly = place(flies, fmt::format("fireFliesEff_{}", i), spots[i], {70, 70});
        decoration(fly, "firefly", Color{1, 0.95f, 0.6f, 0.7f});
        auto& drift = fly.addComponent<engine::LoopAnimation>();
        drift.style = engine::LoopAnimation::Style::Wobble;
        drift.period = 3.5f + 0.6f * static_cast<float>(i);
        drift.amplitude = 0.3f;
        drift.playing = true;
        drift.playsWhile = GameController::PlayRuns;
        Object& glow = cover(fly, "Glow");
        auto& pulse = glow.addComponent<engine::LoopAnimation>();
        pulse.period = 1.6f + 0.3f * static_cast<float>(i);
        pulse.amplitude = 0.35f;
        pulse.playing = true;
        pulse.playsWhile = GameController::PlayRuns;
        decoration(glow, "firefly", Color{1, 1, 0.8f, 0.35f}, Color{1, 1, 1, 0.45f});
        fly.setActive(false);
        game.fireFliesEff.push_back(fly.handle());
    }
}

void buildBanners(Object& root, GameController& game, Timer& clock) {
    // The appreciation banner: the game sets the picture and its natural size.
    // It and the time notice stand over the card's header (see buildShapeLayout).
    Object& appreciation = place(root, "appreciationText", {0, cardY + headerY}, {640, 200});
    game.appreciationText = engine::ref(&text(appreciation, {}, 40, white));
    popIn(appreciation, 0.25f);
    Object& picture = place(appreciation, "appreciationImg", {0, 0}, {640, 200});
    game.appreciationImg = engine::ref(&decoration(picture, "banner_excellent", gold));
    game.niceDaubSpr = render::SpriteLibrary::get("banner_nice");
    game.greatDaubSpr = render::SpriteLibrary::get("banner_great");
    game.excellentDaubSpr = render::SpriteLibrary::get("banner_excellent");
    appreciation.setActive(false);

    // The time-remaining notice, with its picture as a badge on its left end.
    Object& notice = place(root, "timeRemainingText", {0, cardY + headerY}, {760, 170});
    decoration(notice, "notice_panel", panelFallback);
    auto& noticeText = text(notice, tr("game.hurry"), 44, ink);
    noticeText.horizontalAlign = render::HorizontalAlign::Center;
    popIn(notice, 0.3f);
    Object& badge = place(notice, "timeRemainingImg", {-380, 0}, {140, 140});
    clock.timeRemainingText = engine::ref(&noticeText);
    clock.timeRemainingImg = engine::ref(&decoration(badge, "notice_1min", gold));
    clock.setTimerSprites({render::SpriteLibrary::get("notice_1min"),
                           render::SpriteLibrary::get("notice_1min"),
                           render::SpriteLibrary::get("notice_30s")});
    notice.setActive(false);

    // The pattern celebration: the five letters pop up one after another over the card's header
    // letters, never over a number.
    Object& celebration =
        place(root, "BingoCelebration", {0, cardY + headerY}, {cardSize.x, celebrationLetterSize});
    for (int column = 0; column < 5; ++column) {
        Object& letter = place(celebration, fmt::format("bingoAnimObj_{}", letters[column]),
                               {(static_cast<float>(column) - 2) * cellPitch, 0},
                               {celebrationLetterSize, celebrationLetterSize});
        Color tint = *CellTypeTint(static_cast<cellType>(column));
        decoration(letter, "header_ball", tint, tint);
        label(letter, "Letter", {0, 4}, {celebrationLetterSize, celebrationLetterSize},
              verbatim(letters[column]), 96, white, 4);
        popIn(letter, 0.3f);
        letter.setActive(false);
        game.bingoAnimObj.push_back(letter.handle());
    }

    // The blackout celebration: a backdrop, the banner and the bonus, one after another.
    Object& blackout = cover(root, "blackoutObj");
    Object& blackoutDim = dimmedLayer(blackout, "Dim");
    Object& blackoutBanner = place(blackout, "Banner", {0, cardY + 120}, {860, 260});
    decoration(blackoutBanner, "banner_blackout", gold);
    popIn(blackoutBanner, 0.35f);
    auto& bonus = label(blackout, "Bonus", {0, cardY - 100}, {800, 140}, verbatim("+2000"), 110, gold, 6);
    popIn(bonus.object(), 0.35f);
    for (Object* part : {&blackoutDim, &blackoutBanner, &bonus.object()}) {
        part->setActive(false);
        game.bloackoutTextList.push_back(part->handle());
    }
    blackout.setActive(false);
    game.blackoutObj = blackout.handle();
}

void buildCountdown(Object& root, Timer& clock) {
    Object& countdown = dimmedLayer(root, "countdownObj");
    Object& disc = place(countdown, "Disc", {0, cardY}, {460, 460});
    decoration(disc, "countdown_disc", gold);
    std::array<WeakRef<Object>*, 4> figures{&clock.countDownText_3, &clock.countDownText_2,
                                            &clock.countDownText_1, &clock.countDownText_GO};
    constexpr std::array<const char*, 4> captions{"countdown.3", "countdown.2", "countdown.1",
                                                  "countdown.go"};
    constexpr std::array<const char*, 4> names{"countDownText_3", "countDownText_2", "countDownText_1",
                                               "countDownText_GO"};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        auto& figure =
            label(disc, names[i], {0, 8}, {440, 400}, tr(captions[i]), i == 3 ? 150.0f : 230.0f, white, 8);
        popIn(figure.object(), 0.3f);
        figure.object().setActive(false);
        *figures[i] = figure.object().handle();
    }
    countdown.setActive(false);
    clock.countdownObj = countdown.handle();

    Object& timeUp = dimmedLayer(root, "timeUpObj");
    Object& banner = place(timeUp, "Banner", {0, cardY}, {760, 240});
    decoration(banner, "banner_timeup", penaltyRed);
    popIn(banner, 0.35f);
    timeUp.setActive(false);
    clock.timeUpObj = timeUp.handle();
}

void buildExtraTimeOffer(Object& root, GameController& game) {
    Object& offer = dimmedLayer(root, "watchVideoPopup");
    Object& body = place(offer, "Body", {0, 60}, {920, 1100}); // the first child: it pops in
    image(body, "panel_popup", panelFallback);
    label(body, "Title", {0, 420}, {820, 120}, tr("timeup.title"), 84, ink);
    decoration(place(body, "Clock", {0, 190}, {300, 300}), "clock_plus30", gold);
    auto& message = label(body, "Message", {0, -30}, {780, 150}, tr("timeup.text"), 48, ink);
    message.bold = false;
    captionButton(body, "WatchVideoButton", {0, -210}, {560, 150}, "btn_green", greenFallback,
                  tr("timeup.watch"), 52, call(game, &GameController::WatchVideoButtonClick),
                  PressMotion::Bounce, "icon_video", gameCaptions);
    Object& noThanks =
        captionButton(body, "noThanksButton", {0, -390}, {400, 120}, "btn_red", Color::hex(0xE84A5F),
                      tr("timeup.no_thanks"), 52, call(game, &GameController::NoThanksButtonClick),
                      PressMotion::Bounce, {}, gameCaptions);
    noThanks.setActive(false);
    offer.setActive(false);
    game.watchVideoPopup = offer.handle();
    game.noThanksButton = noThanks.handle();
}

void buildPausePanel(Object& root, GameController& game, AudioManager& audio) {
    Object& panel = dimmedLayer(root, "pausePanel");
    auto& page = panel.addComponent<PausePage>();

    Object& dialog = place(panel, "pausePage", {0, 60}, {920, 1100});
    image(dialog, "panel_popup", panelFallback);
    label(dialog, "Title", {0, 420}, {820, 120}, tr("pause.title"), 84, ink);
    captionButton(dialog, "ResumeBtn", {0, 220}, {560, 150}, "btn_green", greenFallback, tr("pause.resume"),
                  52, call(page, &PausePage::ResumeBtnClicked), PressMotion::Bounce, {}, gameCaptions);
    captionButton(dialog, "EndNowBtn", {0, 40}, {560, 150}, "btn_red", Color::hex(0xE84A5F),
                  tr("pause.end_now"), 52, call(page, &PausePage::EndNowBtnClicked), PressMotion::Bounce, {},
                  gameCaptions);

    auto iconOf = [](Object& control, const char* name) -> engine::Image& {
        return decoration(place(control, name, {0, 0}, {120, 120}), "icon_music_on", ink);
    };
    {
        Object& control = place(dialog, "MusicSwitch", {-260, -200}, {150, 150});
        image(control, "btn_round", gold);
        auto& musicSwitch = control.addComponent<MusicBtn>();
        musicSwitch.audioManager = engine::ref(&audio);
        musicSwitch.musicBtn = engine::ref(&iconOf(control, "musicBtn"));
        musicSwitch.musicOn = render::SpriteLibrary::get("icon_music_on");
        musicSwitch.musicOff = render::SpriteLibrary::get("icon_music_off");
        button(control, call(musicSwitch, &MusicBtn::MusicBtnClicked));
        accessibleName(control, tr("common.music"));
        label(dialog, "MusicCaption", {-260, -310}, {260, 60}, tr("common.music"), 40, ink);
    }
    {
        Object& control = place(dialog, "SoundSwitch", {0, -200}, {150, 150});
        image(control, "btn_round", gold);
        auto& soundSwitch = control.addComponent<SoundBtn>();
        soundSwitch.audioManager = engine::ref(&audio);
        soundSwitch.soundBtn = engine::ref(&iconOf(control, "soundBtn"));
        soundSwitch.soundOn = render::SpriteLibrary::get("icon_sound_on");
        soundSwitch.soundOff = render::SpriteLibrary::get("icon_sound_off");
        button(control, call(soundSwitch, &SoundBtn::SoundBtnClicked));
        accessibleName(control, tr("common.sound"));
        label(dialog, "SoundCaption", {0, -310}, {260, 60}, tr("common.sound"), 40, ink);
    }
    {
        Object& control = place(dialog, "VibrationSwitch", {260, -200}, {150, 150});
        image(control, "btn_round", gold);
        auto& vibrationSwitch = control.addComponent<VibrationBtn>();
        vibrationSwitch.vibrationBtn = engine::ref(&iconOf(control, "vibrationBtn"));
        vibrationSwitch.vibrationOn = render::SpriteLibrary::get("icon_vibration_on");
        vibrationSwitch.vibrationOff = render::SpriteLibrary::get("icon_vibration_off");
        button(control, call(vibrationSwitch, &VibrationBtn::VibrationBtnClicked));
        accessibleName(control, tr("common.vibration"));
        label(dialog, "VibrationCaption", {260, -310}, {260, 60}, tr("common.vibration"), 40, ink);
    }

    Object& confirm = place(panel, "endNowPage", {0, 60}, {920, 700});
    image(confirm, "panel_popup", panelFallback);
    label(confirm, "Title", {0, 220}, {820, 110}, tr("pause.confirm_title"), 72, ink);
    auto& note = label(confirm, "Message", {0, 60}, {780, 120}, tr("pause.confirm_text"), 46, ink);
    note.bold = false;
    captionButton(confirm, "EndNow_EndBtn", {-210, -170}, {380, 140}, "btn_red", Color::hex(0xE84A5F),
                  tr("pause.end"), 52, call(page, &PausePage::EndNow_EndBtnClicked), PressMotion::Bounce, {},
                  gameCaptions);
    captionButton(confirm, "EndNow_ResumeBtn", {210, -170}, {380, 140}, "btn_green", greenFallback,
                  tr("pause.resume"), 52, call(page, &PausePage::EndNow_ResumeBtnClicked),
                  PressMotion::Bounce, {}, gameCaptions);
    confirm.setActive(false);

    page.pausePage = dialog.handle();
    page.endNowPage = confirm.handle();
    panel.setActive(false);
    game.pausePanel = panel.handle();
}

// Landscape: three columns in a wide, low panel, read from left to right: the title, the trophy
// (or the daily board's row, or a completed step's notice) and the total; the breakdown, the best
// scores and the game's code; the buttons, grown to a finger's size, CONTINUE and then the code's
// own button last.
void arrangeGameOverInLandscape(Object& panel, Object& body) {
    constexpr float column = 733;
    constexpr float buttons = 700;  // CONTINUE's 600 inside the frame's face
    constexpr float narrow = 0.78f; // the portrait panel's 900-unit-wide parts in a column
    auto& arrangement = arrangeInLandscape(
        panel, body, landscapePagePosition, {2200, 860},
        {{.top = 800,
          .bottom = 650,
          .from = noticeStripPosition,
          .to = noticeStripInLandscape,
          .scale = noticeStripScaleInLandscape,
          .left = noticeStripPosition.x - 1},
         {.top = 800, .bottom = 650, .from = {0, 715}, .to = {-column, 335}, .scale = narrow},
         {.top = 650, .bottom = 380, .from = {0, 500}, .to = {-column, 95}, .scale = narrow},
         {.top = 380, .bottom = 170, .from = {0, 290}, .to = {-column, -230}},
         {.top = 170, .bottom = -400, .from = {0, -115}, .to = {0, 0}, .scale = 0.85f},
         {.top = -400, .bottom = -500, .from = {255, -440}, .to = {buttons, -250}, .left = 100},
         {.top = -400, .bottom = -500, .from = {-220, -440}, .to = {0, -330}, .scale = 0.88f},
         {.top = -500, .bottom = -620, .from = {-220, -560}, .to = {buttons, 250}, .right = 0},
         {.top = -500, .bottom = -620, .from = {220, -560}, .to = {buttons, 90}, .left = 0},
         {.top = -620, .bottom = -760, .from = {0, -690}, .to = {buttons, -80}}});
    // The daily board's row, in the left column, is too narrow there for its status and its two
    // buttons side by side once their texts have grown to a readable size: the status narrows to
    // the column and the buttons stand one above the other, each wide enough for its caption
    // (positions and sizes in the row, which the column shows at `narrow`).
    arrangement.onArranged = [row = body.find("boardRow") ? body.find("boardRow")->handle()
                                                          : engine::WeakRef<Object>{}](bool landscape) {
        Object* live = row.get();
        if (!live || !landscape)
            return;
        if (Object* status = live->findChild("statusText")) {
            status->rect().anchoredPosition = {0, 170};
            status->rect().sizeDelta = {560, 150};
        }
        const std::array<std::pair<const char*, float>, 2> stacked{
            {{"SendToBoardBtn", 10}, {"OpenBoardBtn", -165}}};
        for (const auto& [name, y] : stacked)
            if (Object* control = live->findChild(name)) {
                control->rect().anchoredPosition = {0, y};
                control->rect().sizeDelta = {640, 172};
                if (Object* caption = control->findChild("Label"))
                    caption->rect().sizeDelta.x = 580;
            }
    };
}

void buildGameOverPanel(Object& root, GameController& game, AudioManager& audio) {
    Object& panel = dimmedLayer(root, "gameOverPanel");
    auto& over = panel.addComponent<GameOverPanel>();
    over.audioManager = engine::ref(&audio);

    // The confetti falls around the panel, behind its body, so that it never covers a number. It
    // sways for two cycles and then lies still: the panel comes to rest before the player has
    // read the score.
    for (int i = 0; i < 2; ++i) {
        Object& confetti = place(panel, fmt::format("confettiParticles_{}", i),
                                 {0, i == 0 ? 640.0f : -660.0f}, {canvasWidth, 700});
        decoration(confetti, "confetti", Color::clear());
        auto& fall = confetti.addComponent<ShowEffect>();
        fall.fadeInSeconds = 0.4f;
        auto& sway = confetti.addComponent<engine::LoopAnimation>();
        sway.style = engine::LoopAnimation::Style::Wobble;
        sway.period = 1.5f + 0.2f * static_cast<float>(i);
        sway.amplitude = 0.25f;
        sway.cycles = 2;
        sway.playing = true;
        confetti.setActive(false);
        over.confettiParticles.push_back(confetti.handle());
    }

    // Tall enough that CONTINUE stands inside the panel's frame, not over it.
    Object& body = place(panel, "panelParent", {0, 40}, {980, 1640});
    image(body, "panel_gameover", panelFallback);
    over.panelParent = body.handle();
    label(body, "Title", {0, 715}, {900, 120}, tr("gameover.title"), 84, ink);
    Object& trophy = place(body, "Trophy", {0, 500}, {260, 260});
    decoration(trophy, "trophy", gold);
    label(body, "TotalCaption", {0, 335}, {800, 60}, tr("gameover.total"), 44, ink);
    over.totalScoreTxt =
        engine::ref(&label(body, "totalScoreTxt", {0, 245}, {800, 130}, verbatim("0"), 110, gold, 5));

    struct Row {
        const char* caption;
        const char* name;
        WeakRef<engine::Text>* field;
        bool penalty;
    };
    const std::array<Row, 5> rows{
        {{"gameover.daub_points", "daubScoreTxt", &over.daubScoreTxt, false},
         {"gameover.bingo_points", "bingoScoreTxt", &over.bingoScoreTxt, false},
         {"gameover.wrong_daub", "wrongDaubPenalityText", &over.wrongDaubPenalityText, true},
         {"gameover.wrong_bingo", "wrongBingopenalityText", &over.wrongBingopenalityText, true},
         {"gameover.blackout", "blackoutBonusText", &over.blackoutBonusText, false}}};
    Object& breakdown = place(body, "Breakdown", {0, -25}, {820, 380});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = 150 - 72 * static_cast<float>(i);
        auto& caption = label(breakdown, fmt::format("{}Caption", rows[i].name), {-100, y}, {620, 66},
                              tr(rows[i].caption), 44, ink);
        caption.bold = false;
        caption.horizontalAlign = render::HorizontalAlign::Left;
        // The penalties are taken off the score: they show in red.
        const Color colour = rows[i].penalty ? penaltyRed : ink;
        auto& value = label(breakdown, rows[i].name, {310, y}, {200, 66}, verbatim("0"), 44, colour);
        value.horizontalAlign = render::HorizontalAlign::Right;
        *rows[i].field = engine::ref(&value);
    }
    Object& rule = place(body, "Rule", {0, -240}, {820, 6});
    rule.addComponent<engine::Image>().color = Color{ink.r, ink.g, ink.b, 0.25f};

    const std::array<std::pair<const char*, WeakRef<engine::Text>*>, 2> bests{
        {{"todaysBestScoreText", &over.todaysBestScoreText},
         {"allTimeBestScoreText", &over.allTimeBestScoreText}}};
    const std::array<const char*, 2> bestCaptions{"gameover.today_best", "gameover.all_time_best"};
    for (std::size_t i = 0; i < bests.size(); ++i) {
        const float y = -295 - 70 * static_cast<float>(i);
        auto& caption = label(body, fmt::format("{}Caption", bests[i].first), {-100, y}, {620, 66},
                              tr(bestCaptions[i]), 44, ink);
        caption.bold = false;
        caption.horizontalAlign = render::HorizontalAlign::Left;
        auto& value = label(body, bests[i].first, {310, y}, {200, 66}, verbatim("0"), 44, ink);
        value.horizontalAlign = render::HorizontalAlign::Right;
        *bests[i].second = engine::ref(&value);
    }

    captionButton(body, "ReplayBtn", {-220, -560}, {420, 120}, "btn_blue", Color::hex(0x3D7BF7),
                  tr("gameover.replay"), 46, call(over, &GameOverPanel::ReloadScene), PressMotion::Bounce,
                  "icon_replay", gameCaptions);
    captionButton(body, "DailyRewardBtn", {220, -560}, {420, 120}, "btn_yellow", Color::hex(0xF7B731),
                  tr("gameover.rewards"), 46, call(over, &GameOverPanel::DailyRewardButtonClicked),
                  PressMotion::Bounce, "icon_gift", gameCaptions);
    Object& submit = captionButton(
        body, "submitBtn", {0, -690}, {600, 140}, "btn_green", greenFallback, tr("gameover.continue"), 52,
        call(over, &GameOverPanel::SubmitScoreBtnClicked), PressMotion::Bounce, "icon_home", gameCaptions);
    popIn(submit, 0.3f);
    submit.setActive(false);
    over.submitBtn = submit.handle();

    buildGameCodeRow(body, root);
    buildBoardRow(body, root, trophy);
    arrangeGameOverInLandscape(panel, body);

    panel.setActive(false);
    game.gameOverPanel = panel.handle();
}

// The notice of a completed daily step comes after the score and the interstitial, in the place
// of the game-over panel's trophy: between its title and its total, over no figure. When the
// board's row holds that place, its strip beside the title speaks for it (see UnlockNoticeStrip).
void placeUnlockNotice(Object& root, DailyRewardsManager& rewards) {
    rewards.unlockPopupDelay = GameOverPanel::scoreFirstSeconds + 0.5;
    Object* notice = rewards.unlockPopup.get();
    Object* trophy = root.find("gameOverPanel/panelParent/Trophy");
    if (!notice || !trophy || !trophy->parent())
        return;
    Object& body = *trophy->parent();
    notice->setParent(body, false);
    notice->rect().anchoredPosition = trophy->rect().anchoredPosition + Vec2{0, 10};
    notice->setLocalScale({unlockNoticeScale, unlockNoticeScale, 1});
    notice->addComponent<engine::CanvasGroup>();

    Object& strip = place(body, "unlockNoticeStrip", noticeStripPosition, noticeStripSize);
    image(strip, "panel_popup", panelFallback);
    button(strip, call(rewards, &DailyRewardsManager::HideUnlockPopup));
    popInOnShow(strip, 0.35f);
    Object& tile = place(strip, "Reward", {-176, 0}, {84, 84});
    decoration(tile, "reward_tile", Color::hex(0xF4EFFF));
    auto& picture = place(tile, "RewardImage", {0, 2}, {68, 68}).addComponent<engine::Image>();
    picture.blocksTaps = false;
    picture.preserveAspect = true;
    auto& title = label(strip, "Title", {40, 27}, {340, 50}, {}, 40, ink);
    title.wrap = false;
    auto& note = message(strip, "Message", {40, -28}, {340, 44}, {}, 34);
    note.wrap = false;
    note.minFontSize = 27;
    strip.setActive(false);

    auto& speaker = notice->addComponent<UnlockNoticeStrip>();
    if (Object* row = body.find("boardRow/OpenBoardBtn"))
        speaker.boardRowPart = row->handle();
    speaker.strip = strip.handle();
    speaker.title = rewards.unlockPopupTitle;
    speaker.message = rewards.unlockPopupText;
    if (!rewards.unlockPopupIcons.empty())
        speaker.firstReward = rewards.unlockPopupIcons.front();
    speaker.stripTitle = engine::ref(&title);
    speaker.stripMessage = engine::ref(&note);
    speaker.stripReward = tile.handle();
    if (Object* heading = body.findChild("Title"))
        speaker.panelTitle = heading->handle();
    speaker.narrowedTitlePosition = narrowedTitlePosition;
    speaker.narrowedTitleWidth = narrowedTitleWidth;
}

void buildLoadingPage(Object& root, GameController& game) {
    Object& loading = cover(root, "loadingPage");
    loading.addComponent<engine::Image>().color = barFallback;
    Object& spinner = place(loading, "Spinner", {0, 80}, {200, 200});
    decoration(spinner, "spinner", gold);
    // Endless: the loading page shows only while the game is dealt.
    auto& pulse = spinner.addComponent<engine::LoopAnimation>();
    pulse.period = 0.6f;
    pulse.amplitude = 0.15f;
    pulse.playing = true;
    label(loading, "Label", {0, -110}, {800, 90}, tr("common.loading"), 56, white);
    game.loadingPage = loading.handle();
}

// Where the game's parts go on a landscape screen: the clock, the strip of balls and the banners
// in the left column, the score, the bingo button and the powerups in the right one (positions
// from the column's centre, in a 1080-unit-high canvas), the card or both cards between them.
void buildShapeLayout(Object& root, GameController& game) {
    using Column = ShapeLayout::Column;
    using Placement = ShapeLayout::Placement;
    auto& layout = root.addComponent<ShapeLayout>();
    auto put = [&](std::string_view path, Placement placement) {
        if (Object* object = root.find(path))
            layout.landscape.push_back({object->handle(), placement});
    };
    put("TopBar", {.spread = true});
    put("TopBar/PauseButton", {.column = Column::Left, .position = {-112, 440}, .scale = 1.25f});
    put("TopBar/TimeCaption", {.column = Column::Left, .position = {90, 492}, .size = Vec2{220, 44}});
    put("TopBar/ClockPill", {.column = Column::Left, .position = {90, 420}, .size = Vec2{220, 100}});
    put("TopBar/ClockPill/timerText", {.size = Vec2{206, 90}});
    put("TopBar/ScoreCaption", {.column = Column::Right, .position = {0, 502}, .size = Vec2{360, 44}});
    put("TopBar/ScorePill", {.column = Column::Right, .position = {0, 430}});
    // The strip stands upright between the clock and the background button, the newest ball at
    // its top.
    // (its bar's picture is drawn for a horizontal strip: the column shows the balls alone).
    put("ballsScrollView",
        {.column = Column::Left, .position = {0, 10}, .size = Vec2{330, 660}, .pictureHidden = true});
    // Its view shows the newest ball, its ring just inside the strip's top, and the two before it
    // whole, with no sliver of the next one (positions in the strip); above, it leaves room for
    // the large-numbers option's larger balls.
    constexpr float stripTop = 322;
    constexpr float viewTop = stripTop + 40;
    const float newestY =
        stripTop - ballSize * ballRingScale * BallStrip::NewBallScale * landscapeBallScale / 2 - 4;
    const float viewBottom = newestY - (BallStrip::LatestGap + BallStrip::Spacing) * landscapeBallScale -
                             ballSize * BallStrip::OlderBallScale * landscapeBallScale / 2 - 4;
    const float viewY = (viewTop + viewBottom) / 2;
    put("ballsScrollView/Viewport", {.position = {0, viewY}, .size = Vec2{360, viewTop - viewBottom}});
    put("ballsScrollView/Viewport/numT", {.position = {0, newestY - viewY}, .scale = landscapeBallScale});
    put("ballsScrollView/Viewport/LatestGlow",
        {.position = {0, newestY - viewY}, .scale = landscapeBallScale});
    put("ThemeButton", {.column = Column::Left, .position = {0, -430}, .scale = 1.2f});
    // The powerups' panels take the strip's place in portrait; beside the card's header here.
    for (const char* panel : {"selectedNumberPanel", "selectThreeNumberPanel"})
        put(panel, {.column = Column::Centre, .position = {0, 440}, .scale = 0.75f});
    put("singleCardBingoBtn",
        {.column = Column::Right, .position = {0, 284}, .size = Vec2{320, 130}, .scale = 1.22f});
    put("singleCardBingoBtn/Label", {.position = {0, 4}, .size = Vec2{300, 120}});
    put("singleCardBingoBtn/WrongClaim", {.position = {0, -100}}); // under the button, over the meter
    // The captions take two lines where one would be smaller than a phone on its side can show.
    put("bottomButtons", {.column = Column::Right, .position = {0, -185}, .size = Vec2{400, 760}});
    put("bottomButtons/Meter", {.position = {0, 325}});
    put("bottomButtons/MeterCaption", {.position = {0, 226}, .size = Vec2{236, 64}, .scale = 1.6f});
    // One powerup a row, each button over a finger's size even in a narrowed column.
    constexpr std::array<const char*, 3> powerups{"extraBallButton", "freeDaubButton", "ballTimerButton"};
    for (std::size_t i = 0; i < powerups.size(); ++i) {
        const float y = 100 - 165 * static_cast<float>(i);
        put(fmt::format("bottomButtons/{}", powerups[i]), {.position = {-118, y}, .scale = 1.4f});
        put(fmt::format("bottomButtons/{}Caption", powerups[i]),
            {.position = {88, y}, .size = Vec2{140, 64}, .scale = 1.6f});
    }
    // Side by side, the two cards stand closer than the swipe's pitch.
    put("dualBoard/Viewport/boardTransform",
        {.size = Vec2{2 * landscapeCardPitch, cardSize.y * dualCardScale + 20}});
    put("dualBoard/Viewport/boardTransform/dualboardBoard1", {.position = {-landscapeCardPitch / 2, 0}});
    put("dualBoard/Viewport/boardTransform/dualboardBoard2", {.position = {landscapeCardPitch / 2, 0}});

    // A portrait tablet's wider canvas: the bar and the strip of balls across all of it, the
    // newest ball at the strip's right end.
    auto across = [&](std::string_view path, Placement placement) {
        if (Object* object = root.find(path))
            layout.tabletPortrait.push_back({object->handle(), placement});
    };
    across("TopBar", {.acrossWidth = 0.0f});
    across("ballsScrollView", {.acrossWidth = 0.0f});
    across("ballsScrollView/Viewport", {.acrossWidth = 20.0f});
    across("ballsScrollView/Viewport/numT",
           {.position = {ballSpawnX - stripViewWidth / 2, 0}, .anchor = Vec2{1, 0.5f}});
    across("ballsScrollView/Viewport/LatestGlow",
           {.position = {ballSpawnX - stripViewWidth / 2, 0}, .anchor = Vec2{1, 0.5f}});

    layout.singleCard = game.singleBoard;
    layout.singleCardSize = cardSize;
    layout.cellSize = cellSize;
    layout.dualBoard = game.dualBoard;
    if (Object* board = game.dualBoard.get()) {
        layout.dualViewport = engine::ref(board->findChild("Viewport"));
        layout.dualTabs = engine::ref(board->findChild("CardTabs"));
        layout.switcher = engine::ref(board->getComponent<DualCardSwitcher>());
    }
    layout.dualCardScale = dualCardScale;
    layout.dualCardPitch = landscapeCardPitch;
    layout.cardTop = game.ballsScrollView;
    layout.cardBottom = game.singleCardBingoBtn;
    layout.growsWithCard = game.numT;
    for (const char* banner : {"appreciationText", "timeRemainingText", "BingoCelebration"})
        if (Object* object = root.findChild(banner))
            layout.overCardHeader.push_back(object->handle());
    layout.singleCardHeader = engine::ref(root.find("singleBoard/Card/Header"));
    layout.dualCardHeader =
        engine::ref(root.find("dualBoard/Viewport/boardTransform/dualboardBoard1/Card1/Header"));
    // A landscape column's strip runs downwards from the newest ball; elsewhere to the left.
    layout.onLaidOut = [game = engine::ref(&game)](ScreenShape shape) {
        if (GameController* live = game.get())
            live->LayOutBallStrip(shape == ScreenShape::Landscape ? Vec2{0, -1} : Vec2{-1, 0},
                                  live->ballStripScale);
    };
}

} // namespace

void buildGameScene(Object& root) {
    root.addComponent<engine::CanvasScaler>();
    root.addComponent<CanvasScaleHandler>();

    Object& background = cover(root, "gameBg");
    auto& backgroundImage = image(background, "store_bg_0", Color::hex(0x6C4AD0));

    // The controller sits on an object of its own with nothing below it: its strip shift moves
    // every rectangle under its object by `targetOffset`, and there is nothing there to move.
    Object& controllerObject = root.createChild("GameController");
    auto& game = controllerObject.addComponent<GameController>();
    // Keeps the game's record: it hears the controller's events from the game's first deal on.
    root.createChild("GameRecorder").addComponent<GameRecorder>();
    // Sends the record of the server's daily attempt as it goes.
    root.createChild("BoardProgressSender").addComponent<BoardProgressSender>();
    // Says the game's calls and results for a screen reader.
    root.createChild("GameAnnouncer").addComponent<GameAnnouncer>();
    Object& clockObject = root.createChild("Timer");
    auto& clock = clockObject.addComponent<Timer>();
    AudioManager& audio = buildAudio(root);
    game.audioManager = engine::ref(&audio);

    auto& calls = root.createChild("BallCalls").addComponent<engine::AudioSource>();
    game.ballsAudioSource = engine::ref(&calls);
    for (int number = 1; number <= 50; ++number)
        game.ballsSounds_50.push_back(engine::AudioLibrary::clip(fmt::format("call50_{}", number)));
    for (int number = 1; number <= 75; ++number)
        game.ballsSounds_75.push_back(engine::AudioLibrary::clip(fmt::format("call75_{}", number)));

    game.gameBg = engine::ref(&backgroundImage);
    // The play area offers the background store's entries, in the store's order.
    game.gameBgList = playAreaBackgrounds();
    game.goldenStarImg = render::SpriteLibrary::get("star_gold_1");

    const Art art;
    buildFireflies(root, game);
    buildTopBar(root, game, clock);
    buildStrip(root, game);
    buildSingleBoard(root, game, art, audio);
    buildDualBoard(root, game, art, audio);
    buildBingoButton(root, game);
    buildBonusStoreButton(root, "ThemeButton", {430, bingoButtonY}, 130,
                          call(game, &GameController::ThemeButtonClick));
    buildBanners(root, game, clock);
    buildPowerups(root, game, audio);
    buildCountdown(root, clock);
    // The top bar stands over the countdown's dimmed layer: its pause button takes a tap (and P)
    // during 3-2-1-GO, for a player without a back key too.
    if (Object* bar = root.findChild("TopBar"))
        bar->setAsLastSibling();
    buildExtraTimeOffer(root, game);
    buildPausePanel(root, game, audio);
    buildGameOverPanel(root, game, audio);
    placeUnlockNotice(root, buildDailyRewards(root));
    game.bonusStorePage = buildBonusStorePage(root).object().handle();
    buildLoadingPage(root, game);

    // The bars stay at the screen's edges, the bingo button above the bottom row; the card fills
    // the room between them.
    for (const char* name : {"TopBar", "ballsScrollView", "selectedNumberPanel", "selectThreeNumberPanel"})
        pinToEdge(root.findChild(name), Edge::Top);
    for (const char* name : {"bottomButtons", "singleCardBingoBtn", "ThemeButton"})
        pinToEdge(root.findChild(name), Edge::Bottom);
    buildGameAccessibility(root, game);
    buildShapeLayout(root, game);
}

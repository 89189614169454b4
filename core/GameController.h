#pragma once

#include "core/BingoCard.h"
#include "core/CellData.h"
#include "core/GameListener.h"
#include "core/GameSnapshot.h"
#include "core/GameSoundPlayer.h"
#include "core/PlayClocks.h"
#include "core/SettingKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rules/BallSchedule.h"
#include "rules/BingoPattern.h"
#include "rules/DealRandom.h"
#include "rules/Gametype.h"
#include "rules/PowerupStream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

using ObjectList = std::vector<engine::WeakRef<engine::Object>>;

// The controller of the game screen. It owns the state of the game in play (the cards, the ball
// sequence, the called numbers, the scored patterns, the score); every other component of the
// game screen reaches it through `inst`.
//
// Play is stopped and resumed through four switches, written only by `PlaySwitches::Set`: `startNumber`
// (ball calling and the blackout watch), `ballTimerStart` (the latest ball's clock),
// `Timer::instance->startTimer` (the game clock) and `canPowerupClick` (powerup presses).
//
// Fields marked "authored" are set by the scene's authoring code before the scene is shown.
class GameController : public engine::Component {
public:
    // The single instance; set first thing when the screen opens, none once it is gone.
    inline static engine::WeakRef<GameController> inst;
    // True while a game screen's play runs (balls are called): the screen's looping animations
    // hold still whenever it stops (the pause page, the extra-time offer, the game-over panel).
    static bool PlayRuns();

    // The cards: 0 the single card, 1 and 2 the dual cards. The per-card fields below are names
    // for their parts; a card is found from its cell (`CardOf`), never from which card is in view.
    std::array<CardModel, 3> cardModels;

    // The dual card a claim examines: during a dual claim it points at `firstbingoCard` or
    // `secondbingoCard`; none before the first dual claim.
    CardGrid* bingoCard = nullptr;
    CardGrid& mainbingoCard = cardModels[0].grid;   // the single card
    CardGrid& firstbingoCard = cardModels[1].grid;  // dual card 1
    CardGrid& secondbingoCard = cardModels[2].grid; // dual card 2
    render::SpriteRef goldenStarImg;                // authored: star of a scored pattern on a dual card
    engine::WeakRef<engine::Object> extraBallPowerupDetail; // authored, the first-use explanations
    engine::WeakRef<engine::Object> freeDaubPowerupDetail;
    engine::WeakRef<engine::Object> ballTimerPowerupDetail;
    engine::WeakRef<engine::Object> pausePanel; // authored
    engine::WeakRef<engine::Object> selectNumberPanel;
    engine::WeakRef<engine::Object> selectedNumberPanel;
    engine::WeakRef<engine::Object> selectThreeNumberPanel;
    engine::WeakRef<engine::Object> ballsScrollView; // the strip; hidden while a pick panel is open
    engine::WeakRef<engine::Object> bottomButtons;
    engine::WeakRef<engine::Object> gameOverPanel;
    engine::WeakRef<engine::Object> modeSelectPanel; // authored; no operation shows or hides it
    int bingoCount = 0;                              // patterns scored this game
    engine::Prefab numTemplate;           // authored: the ball, with a NumberValues component on its root
    engine::WeakRef<engine::Object> numT; // authored: spawn point and parent of the balls
    // Which way the strip runs from the newest ball (a unit vector in numT's space): to the left
    // on a horizontal strip, downwards on an upright one.
    engine::Vec2 ballStripDirection{-1, 0};
    float ballStripScale = 1; // the balls' size and spacing, times the strip's own (large numbers)
    std::vector<engine::AudioClipRef> ballsSounds_50; // element n-1 speaks ball n
    std::vector<engine::AudioClipRef> ballsSounds_75;
    engine::WeakRef<engine::AudioSource> ballsAudioSource;
    CellList& allCells =
        cardModels[0].toDaub; // single card: cells still to daub (25 authored, 24 once filled)
    CellList& boardCells = cardModels[0].allCells;         // single card: all 25 cells, row-major
    CellList& FirstBoardCells = cardModels[1].toDaub;      // dual card 1: cells still to daub
    CellList& FirstBoardAllCells = cardModels[1].allCells; // dual card 1: all 25 cells, row-major
    CellList& secondBoardCells = cardModels[2].toDaub;
    CellList& secondBoardAllCells = cardModels[2].allCells;
    std::vector<int> boardValues;                       // the ball sequence, shuffled once; never shortened
    int count = 0;                                      // fill cursor of the grid placement; never reset
    std::vector<int> newValues;                         // numbers called so far, in calling order
    CellList bType, iType, nType, gType, oType;         // the single card's cells of each letter
    std::vector<int> bvals, ivals, nvals, gvals, ovals; // each letter's pool, ascending
    std::vector<int> bTempvals, iTempvals, nTempvals, gTempvals, oTempvals; // working copies
    // Scored rows and columns and flags of the single card, then of the two dual cards.
    std::vector<int>& Hcleared = cardModels[0].rowsScored;
    std::vector<int>& Vcleared = cardModels[0].columnsScored;
    bool& rightDiag = cardModels[0].mainDiagonalScored;
    bool& leftDiag = cardModels[0].antiDiagonalScored;
    bool& corners = cardModels[0].cornersScored;
    std::vector<int>& firstHcleared = cardModels[1].rowsScored;
    std::vector<int>& firstVcleared = cardModels[1].columnsScored;
    bool& firstrightDiag = cardModels[1].mainDiagonalScored;
    bool& firstleftDiag = cardModels[1].antiDiagonalScored;
    bool& firstcorners = cardModels[1].cornersScored;
    std::vector<int>& secondHcleared = cardModels[2].rowsScored;
    std::vector<int>& secondVcleared = cardModels[2].columnsScored;
    bool& secondrightDiag = cardModels[2].mainDiagonalScored;
    bool& secondleftDiag = cardModels[2].antiDiagonalScored;
    bool& secondcorners = cardModels[2].cornersScored;
    int starCount = 0;                // free daubs granted and not yet used
    std::vector<int> selectedNumbers; // numbers picked in the extra-ball panel
    bool selected = false;            // picked numbers are waiting to be daubed
    bool startNumber = false;         // play runs: ball calling and the blackout watch
    float timer = 5;                  // seconds left before the next ball
    float mainTime = 5;               // the normal ball interval; 3 once the screen opens
    float shortTime = 3;              // the interval under the ball timer; 1.5 once the screen opens
    bool shortTimer = false;          // the ball-timer powerup is on
    int currentNumber = 0;            // the latest ball
    int score = 0;
    int bingoScore = 0;    // points earned by patterns
    int blackoutBonus = 0; // written by the game-over panel
    engine::WeakRef<engine::Text> scoreTxt;
    int wrongDaubCount = 0;
    int wrongBingoCount = 0;
    float minValue = 100; // a timely daub's value runs from maxValue down to minValue
    float maxValue = 200;
    float currentValue = 0; // what a daub of the latest ball is worth now
    engine::WeakRef<engine::Object> singleBoard;
    engine::WeakRef<engine::Object> dualBoard;
    bool atFirstBoard = true; // which dual card is current; always set as a pair
    bool atSecondBoard = false;
    engine::WeakRef<engine::Object> dualboardBoard1;
    engine::WeakRef<engine::Object> dualboardBoard2;
    engine::WeakRef<engine::Object> singleCardBingoBtn; // its second child is the wrong-claim label
    engine::WeakRef<engine::Button> card1_Btn;
    engine::WeakRef<engine::Button> card2_Btn;
    engine::WeakRef<engine::Object> loadingPage;
    engine::WeakRef<engine::Text> appreciationText; // its object is the appreciation banner
    render::SpriteRef niceDaubSpr, greatDaubSpr, excellentDaubSpr;
    engine::WeakRef<engine::Image> appreciationImg;
    engine::WeakRef<GameSoundPlayer> audioManager;
    ObjectList bingoAnimObj; // pattern celebration, shown one after another
    engine::WeakRef<engine::Object> blackoutObj;
    ObjectList bloackoutTextList; // parts of the blackout celebration, shown one after another
    bool isBlackout = false;      // read and cleared by the game-over panel
    bool canPowerupClick = false; // powerup buttons respond (not while a ball enters)
    ObjectList fireFliesEff;      // ambient effects, shown only while play runs
    engine::WeakRef<engine::Object> bonusStorePage;
    std::vector<render::SpriteRef> gameBgList; // the play-area backgrounds, by index
    engine::WeakRef<engine::Image> gameBg;
    engine::WeakRef<engine::Object> watchVideoPopup; // the extra-time offer; its first child pops in
    engine::WeakRef<engine::Object> noThanksButton;
    static constexpr std::string_view CurrentSelectedGameBg = SettingKeys::CurrentSelectedGameBg;
    bool ballTimerStart = false;                    // the latest ball's clock runs
    engine::WeakRef<engine::Object> boardTransform; // the scrolling container of the two dual cards
    float moveDuration = 1;                         // duration of a strip shift
    engine::Vec2 targetOffset{100, 0};              // offset of a strip shift
    ObjectList spawnedBalls;                        // balls on the strip, newest first

    // The seed the next game screen deals with, once; none: a fresh seed is drawn from the engine's
    // shared generator. Dealing the same seed and mode again deals the same game.
    inline static std::optional<std::uint64_t> requestedSeed;
    // The seed this game was dealt with; the ball order and the cards follow from it and the mode.
    std::uint64_t gameSeed = 0;
    // The game's powerup stream, seeded from `gameSeed`: the offers and the extra ball's numbers.
    PowerupStream powerupStream;

    // The play clock, the wall clock and the latest ball's place on the play clock; the fields
    // below are names for its parts.
    PlayClocks clocks;
    double& playClock = clocks.playClock;
    double& wallClock = clocks.wallClock;
    double& latestCalledAt = clocks.latestCalledAt;
    double& latestInterval = clocks.latestInterval;
    bool& ballEntering = clocks.ballEntering;
    double& ballClockRun = clocks.ballClockRun;
    // Seconds the pause page has held play so far, of the wall clock: what runs on its own clock
    // (the ball timer) adds them to its end, so that a pause takes nothing from it.
    double pausedSeconds = 0;
    // Now on both clocks, for the facts the game tells its listeners.
    GameMoment Now() const { return {BallSchedule::Rounded(playClock), BallSchedule::Rounded(wallClock)}; }

    // --- set-up ---
    void StartSingleCardEasyGame();
    void StartSingleCardHardGame();
    void StartDualCardEasyGame();
    void StartDualCardHardGame();
    // Builds the ball sequence 1..maxValue (shuffled) and `numLists` pools of `startValue` numbers.
    void PopulateLists(Gametype gametype, int startValue, int maxValue, int numLists);
    // Forward Fisher–Yates shuffle on the game's dealing generator.
    void ShuffleBlocks(std::vector<int>& numbersList);
    // The pool of letter `index` (0 `bvals` … 4 `ovals`); none for any other index.
    std::vector<int>* GetTempList(int index);
    void CreateBoard();
    void AssignToArray();
    void CreateDualBoard();
    void AssignDualBoardsToArray();
    // Appends up to 30 further distinct numbers of 1..74 not yet in `boardValues`, each drawn
    // uniformly from those left; it ends early when none are left (no game calls it).
    void AddRandomNumberstoBoardNumbers();
    // Starts the clock's 3-2-1-GO countdown (not once the game is over).
    void StartNumbers();
    // The countdown's end: the clock runs, the first ball is called and the effects show. Under
    // the pause page play waits for Resume; once the game is over it never starts.
    void BeginPlay();

    // --- ball calling ---
    // Calls the next ball now (the countdown's end, for the first ball).
    void GenerateNumbers();
    void PlayBallsNumberSound(int ballNum);
    // Turns the strip (a window turned between portrait and landscape) or resizes its balls: the
    // balls called so far stand in their places along `direction`, at `scale`, at once.
    void LayOutBallStrip(engine::Vec2 direction, float scale);
    // Where the ball called `age` calls ago stands and how large, on the strip as it is laid out.
    engine::Vec3 BallPlace(std::size_t age) const;
    float BallScale(std::size_t age) const;
    engine::Task MoveChildObjectsSmoothly();

    // --- score ---
    void UpdateScore(int val);
    // Takes `val` off the score only when the score is above it; true when it did.
    bool ReduceScore(int val);

    // --- bingo claims ---
    void CheckBingo();
    engine::Task CheckHorizontal();
    engine::Task CheckVertical();
    engine::Task CheckRightDiagonally();
    engine::Task CheckLeftDiagonally();
    engine::Task CheckCorners();
    void BingoInc();
    engine::Task EnableBingoTextAnim();
    engine::Task TweenBingoButtons(int i, int j);
    // A wrong claim: counted, and its "-100" shown on the button when the points were taken.
    engine::Task SingleCardbingoBtn(bool penaltyTaken);

    // --- dual cards ---
    void MoveToFirstBoard();
    void MoveToSecondBoard();
    // Sets the current card from the anchored x of `boardTransform`.
    void CheckForBoard();
    void CheckDualHorizontal();
    void CheckDualVertical();
    void CheckDualRightDiagonally();
    void CheckLeftDualDiagonally();
    void CheckDualCorners();

    // --- game end, pause and extra time ---
    void Gameover();
    engine::Task ShowBlackoutObj();
    // Stops play and shows the pause page; Resume brings back what the pause stopped: play, or
    // the countdown or the extra-time offer it interrupted.
    void PauseGame();
    void ResumeGame();
    // The pause page holds play (the pause button, the back key or a trip to the background).
    bool IsPaused() const { return paused; }
    // Play goes on after an interruption (a number-pick panel, the extra-time reward): ball
    // calling and the clock run again at once, or, while the pause page is up, from Resume.
    void ContinuePlay();
    // The app went to the background: the game pauses as with the back key, unless it is over
    // or paused already.
    void onApplicationPause(bool paused) override;
    void ShowWatchVideoPopup();
    void ShowNoThanksButton();
    void WatchVideoButtonClick();
    void NoThanksButtonClick();
    void ThemeButtonClick();
    void SetPlayAreaBackground();
    void EnableFireFliesEff();

    // --- saving and resuming ---
    // A saved game that the next game screen resumes instead of starting a new one: that screen
    // takes it when it opens, counts no new game and logs no start event, restores the state in
    // its first frame and waits on the pause page.
    inline static std::optional<GameSnapshot> savedGameToResume;
    // The state of the game as it stands. The powerup fields are left as they are, for the
    // powerups to fill in.
    GameSnapshot CaptureSnapshot() const;
    // A ball has been called and the game is not over: there is something to save.
    bool InPlay() const;
    bool GameEnded() const { return gameEnded; }
    // This screen resumes a saved game: restored in its first frame, or already restored.
    bool Resuming() const { return pendingRestore || restoredSnapshot; }
    // The snapshot this screen was restored from, from the moment it was restored.
    const std::optional<GameSnapshot>& RestoredSnapshot() const { return restoredSnapshot; }

    // The mode this screen plays (`GameMode::current`).
    Gametype gameType() const;
    // The cards of the game in play: the single card, or dual cards 1 and 2.
    std::vector<BingoCard> Cards();
    // The card in view, which daubs, claims and the pick panel use: the single card, else the
    // current dual card; none when neither dual card is current.
    std::optional<BingoCard> CardInView();
    // The to-daub list of the card in view.
    CellList* CurrentToDaubList();
    // The card `cell` stands on: 0 the single card or dual card 1, 1 dual card 2.
    int CardIndexOf(const CellData& cell) const;
    // The card of `cell`, whichever card is in view: daubs take the cell off its own card's list.
    BingoCard CardOf(const CellData& cell);
    // The index of the card in view: 0 the single card or dual card 1, 1 dual card 2.
    int CardInViewIndex() const;

    nlohmann::json inspect() const override;

protected:
    // Screen start-up.
    void awake() override;
    // Per-frame step: back key, blackout watch, ball clock.
    void update() override;
    // Ball calling and the blackout watch need frames only while play runs on moving game time.
    bool needsFrames() const override;

private:
    BingoCard SingleCard();
    BingoCard FirstCard();
    BingoCard SecondCard();
    engine::Task ScorePatterns(PatternKind kind);
    void ScoreDualPatterns(PatternKind kind);
    // A pattern scored: by the claim in hand, or (`late`) by a claim's check in a later frame.
    void PatternScored(int card, const BingoPattern& pattern);
    void ShowDualCard(int card);
    void StartGame(Gametype mode);
    // Calls the next ball at play time `at`, its place in the schedule.
    void CallBall(double at);
    // The ball clock of the latest ball on the play clock: its entrance, then its interval; the
    // next ball is called when the interval runs out.
    void RunBallClock(double step);
    // What a daub of the latest ball is worth now.
    void RefreshDaubValue();

public:
    // How a daub's value falls over the ball clock, by the authored figures.
    BallSchedule::ValueRamp ValueRamp() const;

private:
    // Gives each cell a number of its letter's working pool; `letterLists` (B to O) collects them.
    void FillCells(const CellList& cells, const std::array<CellList*, 5>* letterLists);
    void ResetWorkingPools();
    // Deals each card's numbers from fresh working pools (the single card also sorts its cells by
    // letter), then takes each free centre off its to-daub list.
    void FillCards(const std::vector<BingoCard>& cards, bool collectLetters);
    // Lays each card's cells, row-major, on its grid and names them "(row,column)".
    void PlaceOnGrids(const std::vector<BingoCard>& cards);
    void SetFireFlies(bool shown);
    bool FireFliesShown() const;
    // Clears the play switches and shows the pause page, remembering what was running.
    void ShowPausePage();
    bool CardComplete();
    void RestoreSnapshot(const GameSnapshot& snapshot);
    void RestoreCard(const GameSnapshot::Card& saved, const CellList& cells, CellList& toDaub,
                     const std::array<CellList*, 5>* letterLists);
    void RestoreBallStrip(const GameSnapshot& snapshot);

    int startIndex = 1;
    int increment = 0;
    bool noBingo = true;
    // The claim in hand: the patterns its checks found within its own tap.
    std::optional<ClaimReport> claimInHand;
    int numberCount = 0;
    bool blackoutStarted = false;
    // Where the game stands beyond the switches. `gameEnded`: `Gameover` ran, for good.
    // `paused`: the pause page holds play; the resume* fields are what it found running (or what
    // was started under it), and `playDue` says the countdown ended under it, so that Resume
    // starts play.
    bool gameEnded = false;
    bool paused = false;
    bool resumeBallCalling = false;
    bool resumeBallClock = false;
    bool resumeClock = false;
    bool resumeEffects = false;
    bool playDue = false;
    DealRandom dealer;
    std::optional<GameSnapshot> pendingRestore;
    std::optional<GameSnapshot> restoredSnapshot;
};

// Measures the game screen, headless on the software renderer at 540x960:
//   - a mid-game frame (frame logic plus drawing) for a single-card and a dual-card mode, against
//     its floor: a bare SDL2 program replaying the SDL calls one such frame made (the same
//     textures, the same rectangles), recorded once and replayed in a loop;
//   - one whole game simulated without drawing, from the screen opening to the game-over panel.
// The player in the simulation daubs every called number on the card in view as soon as it is
// called and claims a bingo after every daub; the game ends by blackout or, failing that, by time
// (the extra-time offer declined).

#include "core/CellData.h"
#include "core/GameController.h"
#include "rules/Gametype.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlBackend.h"
#include "platform/render/SdlPainter.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Random.h"
#include "screens/MenuScript.h"
#include "screens/authoring/GameScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double step = 1.0 / 60;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void openGame(engine::Engine& engine, Gametype mode, std::uint64_t seed) {
    engine::Random::seed(seed);
    // The powerups' first-time explanations pause play until dismissed: count them as seen.
    for (const char* seen : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
        engine::SettingsStore::instance().setInt(seen, 1);
    MenuScript::myGameType = mode;
    engine.registerScene(2, buildGameScene);
    engine.loadScene(2);
}

struct FrameFigures {
    double game = 0;   // a mid-game frame: the engine's frame and drawing the tree
    double replay = 0; // the same frame's SDL calls replayed by SDL alone
    std::size_t copies = 0;
    std::size_t stretched = 0;
};

// Mid-game, in rounds that alternate the game's frames with a bare SDL2 replay of the draw calls
// one such frame made (same textures, same rectangles); the medians of the rounds' means.
FrameFigures midGameFrames(Gametype mode) {
    engine::Engine engine;
    auto backend = render::SdlBackend::createOffscreen(engine, 540, 960);
    auto& painter = dynamic_cast<render::SdlPainter&>(backend->painter());
    openGame(engine, mode, 11);
    for (int i = 0; i < 60 * 12; ++i) // past the countdown, a few balls on the strip
        engine.runFrame(step);
    auto frame = [&] {
        engine.runFrame(step);
        backend->beginFrame();
        render::SceneRenderer::render(engine, painter);
        backend->present();
    };
    for (int i = 0; i < 30; ++i)
        frame();
    std::vector<render::SdlPainter::RecordedCall> calls;
    painter.recordCalls(&calls);
    frame();
    painter.recordCalls(nullptr);
    FrameFigures figures;
    for (const auto& call : calls)
        if (call.kind == render::SdlPainter::RecordedCall::Kind::Copy) {
            ++figures.copies;
            if (call.source.w != call.target.w || call.source.h != call.target.h)
                ++figures.stretched;
        }
    auto replay = [&] {
        SDL_RenderSetViewport(painter.renderer(), nullptr);
        render::SdlPainter::replay(painter.renderer(), calls);
        SDL_RenderPresent(painter.renderer());
    };
    constexpr int framesPerRound = 100;
    std::vector<double> gameRounds;
    std::vector<double> replayRounds;
    for (int round = 0; round < 7; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < framesPerRound; ++i)
            replay();
        replayRounds.push_back(millisecondsSince(start) / framesPerRound);
        start = Clock::now();
        for (int i = 0; i < framesPerRound; ++i)
            frame();
        gameRounds.push_back(millisecondsSince(start) / framesPerRound);
    }
    figures.game = median(gameRounds);
    figures.replay = median(replayRounds);
    return figures;
}

// Daubs the called numbers of the card in view and claims; true once the game-over panel shows.
// The player looks at the card only when a ball was called or a daub is still to be made, so
// that the figure is the game's cost rather than the player's.
class Player {
public:
    bool playOneStep(GameController& game) {
        bool dual = MenuScript::myGameType == Gametype::DualCardEasy ||
                    MenuScript::myGameType == Gametype::DualCardHard;
        if (game.newValues.size() != callsSeen_ || dual != dualSeen_ || game.atFirstBoard != firstBoardSeen_)
            daubPending_ = true;
        if (daubPending_)
            daubCalledNumbers(game, dual);
        if (dual && game.atFirstBoard && game.FirstBoardCells.empty())
            game.MoveToSecondBoard();
        if (engine::Object* offer = game.watchVideoPopup.get(); offer && offer->activeInHierarchy())
            game.NoThanksButtonClick();
        engine::Object* over = game.gameOverPanel.get();
        return over && over->activeInHierarchy();
    }

private:
    void daubCalledNumbers(GameController& game, bool dual) {
        callsSeen_ = game.newValues.size();
        dualSeen_ = dual;
        firstBoardSeen_ = game.atFirstBoard;
        const auto& cells = !dual               ? game.boardCells
                            : game.atFirstBoard ? game.FirstBoardAllCells
                                                : game.secondBoardAllCells;
        bool daubed = false;
        daubPending_ = false;
        for (const auto& handle : cells) {
            CellData* cell = handle.get();
            if (!cell || cell->occupied)
                continue;
            if (std::find(game.newValues.begin(), game.newValues.end(), cell->value) !=
                game.newValues.end()) {
                cell->OnClick();
                daubed = true;
                // A daub refused now (during a pause, say) is tried again next frame.
                if (!cell->occupied)
                    daubPending_ = true;
            }
        }
        if (daubed)
            game.CheckBingo();
    }

    std::size_t callsSeen_ = 0;
    bool dualSeen_ = false;
    bool firstBoardSeen_ = true;
    bool daubPending_ = true;
};

double wholeGameMilliseconds(Gametype mode, double& gameSeconds) {
    engine::Engine engine;
    auto start = Clock::now();
    openGame(engine, mode, 5);
    Player player;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        engine.runFrame(step);
        GameController* game = GameController::inst.get();
        if (game && player.playOneStep(*game))
            break;
    }
    gameSeconds = engine.time().time;
    return millisecondsSince(start);
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::setStandardErrorEnabled(false);
    if (argc == 2 && std::string_view(argv[1]) == "--whole-game") {
        double gameSeconds = 0;
        wholeGameMilliseconds(Gametype::SingleCardHard, gameSeconds);
        double whole = wholeGameMilliseconds(Gametype::SingleCardHard, gameSeconds);
        std::printf("whole game %.1f ms\n", whole);
        return 0;
    }
    std::printf("Game screen, headless, software renderer, 540x960, medians of 7 rounds\n");
    std::printf("%-16s %-44s %10s %10s %7s\n", "mode", "figure", "floor", "game", "ratio");
    for (Gametype mode : {Gametype::SingleCardHard, Gametype::DualCardHard}) {
        FrameFigures frame = midGameFrames(mode);
        std::printf("%-16s %-44s %7.2f ms %7.2f ms %7.2f   (goal: at most 1.1x; %zu copies, %zu stretched)\n",
                    GametypeName(mode).c_str(), "mid-game frame vs a bare SDL2 replay of it", frame.replay,
                    frame.game, frame.replay > 0 ? frame.game / frame.replay : 0.0, frame.copies, frame.stretched);
    }
    for (Gametype mode : {Gametype::SingleCardHard, Gametype::DualCardHard}) {
        double gameSeconds = 0;
        wholeGameMilliseconds(mode, gameSeconds); // warms the sprite and sound libraries
        std::vector<double> rounds;
        for (int round = 0; round < 7; ++round)
            rounds.push_back(wholeGameMilliseconds(mode, gameSeconds));
        std::printf("%-16s %-44s %10s %7.2f ms %7s   (goal: under 5 ms; %.1f s of play)\n", GametypeName(mode).c_str(),
                    "one whole game simulated without drawing", "-", median(rounds), "-", gameSeconds);
    }
    return 0;
}

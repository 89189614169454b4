// Measures the game screen: the headless frame time in mid-game for both a single-card and a
// dual-card mode (frame logic plus drawing on the software renderer, 540x960), and the time to
// simulate one whole game without drawing, from the screen opening to the game-over panel. The
// player in the simulation daubs every called number on the card in view as soon as it is called
// and claims a bingo after every daub; the game ends by blackout or, failing that, by time (the
// extra-time offer declined). Printed beside the engine's floor, measured in the same run: a bare
// SDL2 frame of 300 sprites and 60 texts (bench/FloorScene.h), and each frame's ratio to it.

#include "bench/FloorScene.h"
#include "core/CellData.h"
#include "core/GameController.h"
#include "core/Gametype.h"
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

namespace {

using Clock = std::chrono::steady_clock;
constexpr double step = 1.0 / 60;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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

double midGameFrameMilliseconds(Gametype mode) {
    engine::Engine engine;
    auto backend = render::SdlBackend::createOffscreen(engine, 540, 960);
    openGame(engine, mode, 11);
    for (int i = 0; i < 60 * 12; ++i) // past the countdown, a few balls on the strip
        engine.runFrame(step);
    auto frame = [&] {
        engine.runFrame(step);
        backend->beginFrame();
        render::SceneRenderer::render(engine, backend->painter());
        backend->present();
    };
    for (int i = 0; i < 30; ++i)
        frame();
    const int frames = 600;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    if (std::getenv("DBG_TEX")) {
        auto& p = dynamic_cast<render::SdlPainter&>(backend->painter());
        std::printf("textures %zu bytes %zu\n", p.cachedTextureCount(), p.cachedTextureBytes());
    }
    return millisecondsSince(start) / frames;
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

double floorFrameMilliseconds() {
    floor_scene::BareScene scene;
    if (!scene.ready())
        return 0;
    for (int i = 0; i < 10; ++i)
        scene.frame();
    const int frames = 300;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        scene.frame();
    return millisecondsSince(start) / frames;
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
    const double floor = floorFrameMilliseconds();
    std::printf("Game screen, headless, software renderer, 540x960\n");
    std::printf("floor: bare SDL2 frame of 300 sprites + 60 texts   %6.2f ms\n", floor);
    for (Gametype mode : {Gametype::SingleCardHard, Gametype::DualCardHard}) {
        double frame = midGameFrameMilliseconds(mode);
        double gameSeconds = 0;
        double whole = wholeGameMilliseconds(mode, gameSeconds);
        std::printf("%-16s mid-game frame %6.2f ms (ratio to the floor %4.2f)   whole game simulated without "
                    "drawing %8.1f ms (%.1f s of play)\n",
                    GametypeName(mode).c_str(), frame, floor > 0 ? frame / floor : 0.0, whole, gameSeconds);
    }
    return 0;
}

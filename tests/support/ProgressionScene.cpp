/*
 * Sets up a scene around the daily rewards and the background store, drives it with frames and
 * taps, and reads back what it shows. The constructor only resets shared state and registers a
 * builder under `sceneIndex`; the objects come into being in `open`, so call that before a tap or
 * a lookup. Lookups by path go through `at`, which throws for a missing object, so a wrong path
 * stops the test at once. The settings store, service seam, log and pinned date are shared by the
 * whole process, so two of these scenes should not live at once.
 */
#include "tests/support/ProgressionScene.h"

#include "core/GameController.h"
#include "core/GameServices.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/BonusStorePage.h"
#include "progression/DailyRewardsManager.h"
#include "screens/MenuScript.h"
#include "screens/authoring/BonusStoreAuthoring.h"
#include "screens/authoring/DailyRewardsAuthoring.h"
#include "screens/authoring/GameScene.h"

#include <fmt/format.h>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int sceneIndex = 1;

// The game screen with the progression wired in: the play area's backgrounds are the store's, a
// background button ("ThemeButton") opens the store, and the daily rewards and the store are
// drawn over everything else. What the authored game screen does not hold yet is added here.
void buildGameHost(engine::Object& root) {
    buildGameScene(root);
    GameController* game = root.findChild("GameController")->getComponent<GameController>();
    // Each part below is added only when the authored screen lacks it, so nothing is built twice.
    // The callback keeps a bare `game` pointer and must not run after the controller is gone.
    if (!root.findChild("ThemeButton"))
        buildBonusStoreButton(root, "ThemeButton", {430, -555}, 130, [game] { game->ThemeButtonClick(); });
    if (!root.findChild("DailyRewardsManager"))
        buildDailyRewards(root);
    if (!root.findChild("BonusStorePage")) {
        // This wiring shares the page's guard: a screen that already holds a store page keeps its
        // own background list and page handle.
        game->gameBgList = playAreaBackgrounds();
        game->bonusStorePage = buildBonusStorePage(root).object().handle();
    }
}

void buildMenuHost(engine::Object& root) {
    buildDailyRewards(root);
    buildBonusStorePage(root);
}

// Runs at both ends of a scene's life, so that a test neither inherits state from an earlier one
// nor leaves its own behind.
void clearShared() {
    engine::SettingsStore::instance().close();
    GameServices::Reset();
    engine::Log::clearRecent();
}

} // namespace

ProgressionScene::ProgressionScene(Host host) : host_(host) {
    clearShared();
    // The mode is a static that outlives scenes, so it is set here rather than left at an earlier
    // test's choice.
    MenuScript::myGameType = Gametype::SingleCardEasy;
    engine.registerScene(sceneIndex, host == Host::Game ? buildGameHost : buildMenuHost);
}

ProgressionScene::~ProgressionScene() {
    // Without this the pinned date would carry over into later tests in the same process.
    engine::Clock::setDateOverride(std::nullopt);
    clearShared();
}

void ProgressionScene::open(const std::string& date) {
    // The date and the seed come before the load, so that code running while the scene is built
    // already sees them. Seeding on each call makes repeated visits start from the same random
    // sequence.
    setDate(date);
    engine::Random::seed(7);
    engine.loadScene(sceneIndex);
    runFrames(1);
}

void ProgressionScene::setDate(const std::string& date) {
    // A malformed date throws, so a typo cannot let the test run on under another date.
    if (!engine::Clock::setDateOverride(date))
        throw std::invalid_argument("not a date: " + date);
}

void ProgressionScene::runFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine.runFrame(frame);
}

void ProgressionScene::tap(std::string_view path) {
    // The centre is taken once, before the frame, so press and release land on the same point even
    // if the object moves in that frame.
    const engine::Vec2 centre = at(path).worldRect().center();
    engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
    engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
    runFrames(1);
}

engine::Object& ProgressionScene::at(std::string_view path) const {
    engine::Object* found = engine.findObject(path);
    if (!found)
        throw std::runtime_error(fmt::format("no object '{}'", path));
    return *found;
}

bool ProgressionScene::shown(std::string_view path) const {
    return at(path).activeInHierarchy();
}

std::string ProgressionScene::textOf(std::string_view path) const {
    // An object without a text component gives the marker "<no text>", which differs from an empty
    // text; a missing object throws in `at`.
    auto* text = at(path).getComponent<engine::Text>();
    return text ? text->text : "<no text>";
}

DailyRewardsManager& ProgressionScene::rewards() const {
    if (!DailyRewardsManager::instance)
        throw std::runtime_error("no daily rewards manager");
    return *DailyRewardsManager::instance;
}

BonusStorePage& ProgressionScene::store() const {
    auto* page = at("BonusStorePage").getComponent<BonusStorePage>();
    if (!page)
        throw std::runtime_error("no store page");
    return *page;
}

engine::Object& ProgressionScene::entry(int index) const {
    // Index 2, for example, looks up ".../Content/Background_2".
    return at(fmt::format("BonusStorePage/Body/Viewport/Content/Background_{}", index));
}

engine::Object& ProgressionScene::row(int index) const {
    engine::Object* content = rewards().scrollViewContent.get();
    // Rows are the list's children in order, so row 0 is the first child; an index outside the
    // list throws.
    if (!content || index < 0 || static_cast<std::size_t>(index) >= content->childCount())
        throw std::runtime_error(fmt::format("no reward row {}", index));
    return content->child(static_cast<std::size_t>(index));
}

std::string ProgressionScene::rowText(int index, std::string_view child) const {
    engine::Object* found = row(index).find(child);
    auto* text = found ? found->getComponent<engine::Text>() : nullptr;
    return text ? text->text : "<no text>";
}

float ProgressionScene::rowFill(int index) const {
    engine::Object* found = row(index).find("ProgressBar/FillImage");
    auto* image = found ? found->getComponent<engine::Image>() : nullptr;
    // -1 stands for a missing bar or image, so it cannot be confused with an empty bar's 0.
    return image ? image->fillAmount() : -1;
}

std::vector<float> ProgressionScene::rowIconAlphas(int index) const {
    std::vector<float> alphas;
    if (engine::Object* container = row(index).findChild("RewardsContainer"))
        for (const auto& icon : container->children())
            if (icon->activeSelf() && !icon->destroyPending())
                if (auto* group = icon->getComponent<engine::CanvasGroup>())
                    alphas.push_back(group->alpha);
    return alphas;
}

} // namespace testsupport

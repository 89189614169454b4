/*
 * Writes the running game to the saved-game store and puts powerup state back when a game is
 * resumed. Saving happens from the frame update when a change is pending, or at once when the app
 * loses focus or is paused. Both paths go through capture, which adds the record id, meter, button
 * states and first-use flags to the controller's own snapshot. Once the game has ended, finished_
 * blocks further saves and the stored game is discarded.
 */
#include "saving/GameSaver.h"

#include "core/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "powerups/ButtonFill.h"
#include "powerups/PowerupAvailability.h"
#include "powerups/PowerupHandler.h"
#include "records/GameRecorder.h"
#include "saving/SavedGameStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// A key's position is its index in firstUseSeen, for saving and restoring alike, so reordering the
// keys would attach flags in existing saves to other powerups.
constexpr std::array<const char*, 3> firstUseKeys{"extraballPowerup", "freedaubPowerup", "balltimerPowerup"};
// Points that make a full powerup meter.
constexpr float fullMeter = 100;

// An expired reference counts as not shown, and so does an active panel under an inactive parent.
bool shown(const engine::WeakRef<engine::Object>& object) {
    const engine::Object* target = object.get();
    return target && target->activeInHierarchy();
}

std::size_t typeIndex(PowerupType type) {
    return static_cast<std::size_t>(type);
}

} // namespace

// Visits the buttons whose button and fill are both still alive. The check against 3 keeps other
// powerup types from indexing past the snapshot's three entries.
template <class Visit> void GameSaver::forEachPowerupButton(Visit visit) const {
    for (const PowerupButton& powerup : powerupButtons_)
        if (engine::Button* button = powerup.button.get())
            if (const ButtonFill* fill = powerup.fill.get())
                if (typeIndex(fill->myPowerType) < 3)
                    visit(*button, typeIndex(fill->myPowerType));
}

// Buttons without a ButtonFill are left out, as their powerup type would be unknown. With no
// handler in the scene the list stays empty and the later loops do nothing.
void GameSaver::start() {
    powerups_ = engine::ref(engine().sceneRoot().getComponentInChildren<PowerupHandler>());
    if (const PowerupHandler* handler = powerups_.get())
        for (const auto& handle : handler->buttons)
            if (engine::Button* button = handle.get())
                if (ButtonFill* fill = button->object().getComponent<ButtonFill>())
                    powerupButtons_.push_back({handle, engine::ref(fill)});
    GameController* game = GameController::inst.get();
    // A new game replaces the saved one; a resumed one is restored from it in the first frame.
    if (game && !game->Resuming())
        SavedGameStore::instance().discard();
}

GameSnapshot GameSaver::capture(const GameController& game) const {
    GameSnapshot snapshot = game.CaptureSnapshot();
    if (const GameRecorder* recorder = GameRecorder::instance.get())
        snapshot.recordId = recorder->record().id;
    if (const auto* handler = powerups_.get()) {
        snapshot.powerupMeter = handler->current;
        forEachPowerupButton([&](const engine::Button& button, std::size_t type) {
            snapshot.powerupsAvailable[type] = button.interactable;
        });
    }
    // A powerup in use when the game stopped is given back: its effect had not been had.
    if (shown(game.selectNumberPanel) || shown(game.selectedNumberPanel))
        snapshot.powerupsAvailable[typeIndex(PowerupType::extraBall)] = true;
    if (shown(game.selectThreeNumberPanel))
        snapshot.powerupsAvailable[typeIndex(PowerupType::freeDaub)] = true;
    if (game.shortTimer)
        snapshot.powerupsAvailable[typeIndex(PowerupType::ballTimer)] = true;
    const auto& store = engine::SettingsStore::instance();
    // A stored value other than 1 counts as not seen.
    for (std::size_t i = 0; i < firstUseKeys.size(); ++i)
        snapshot.firstUseSeen[i] = store.getInt(firstUseKeys[i]) == 1;
    return snapshot;
}

void GameSaver::awake() {
    GameListeners::Add(*this);
}

void GameSaver::onDestroy() {
    GameListeners::Remove(*this);
}

// Covers an object destroyed without onDestroy. After a normal onDestroy this is a second removal,
// so Remove has to accept a listener that is no longer there.
GameSaver::~GameSaver() {
    GameListeners::Remove(*this);
}

void GameSaver::GameEnded(const GameEndReport&) {
    finished_ = true;
    unsaved_ = false;
    SavedGameStore::instance().discard();
}

void GameSaver::update() {
    GameController* game = GameController::inst.get();
    if (!game || finished_)
        return;
    // Catches an end that did not arrive through the listener. It runs once, since finished_ then
    // stops update at its first check.
    if (game->GameEnded()) {
        GameEnded({});
        return;
    }
    // Restoring comes before the save below, so a save in this same frame captures the restored
    // meter and buttons instead of their starting values. The flag makes it happen once; a later
    // pass would undo powerups used since. A record id of 0 means there is no record to continue.
    if (const auto& restored = game->RestoredSnapshot(); restored && !powerupsRestored_) {
        powerupsRestored_ = true;
        restorePowerups(*restored);
        if (GameRecorder* recorder = GameRecorder::instance.get(); recorder && restored->recordId != 0)
            recorder->ContinueRecord(restored->recordId);
    }
    // Before the first ball there is nothing to save yet.
    if (!unsaved_ || !game->InPlay()) {
        unsaved_ = false;
        return;
    }
    unsaved_ = false;
    SavedGameStore::instance().save(capture(*game));
}

// Frames are also needed while a resumed game waits for its powerups, even with nothing to save,
// because update is what restores them.
bool GameSaver::needsFrames() const {
    const GameController* game = GameController::inst.get();
    return unsaved_ || (game && game->Resuming() && !powerupsRestored_);
}

// Saves whether or not a change is pending, and clears the flag so that the next frame does not
// write the same state again.
void GameSaver::SaveNow() {
    GameController* game = GameController::inst.get();
    if (!game || finished_ || !game->InPlay())
        return;
    unsaved_ = false;
    SavedGameStore::instance().save(capture(*game));
}

void GameSaver::onApplicationFocus(bool hasFocus) {
    if (!hasFocus)
        SaveNow();
}

void GameSaver::onApplicationPause(bool paused) {
    if (!paused)
        return;
    // A phone may end an app in the background at any moment: the save is on the disk first.
    SaveNow();
    // Waits even when SaveNow had nothing to write, so a save begun in an earlier frame is
    // finished too.
    SavedGameStore::instance().waitForSaves();
}

void GameSaver::restorePowerups(const GameSnapshot& snapshot) {
    if (auto* handler = powerups_.get()) {
        // The meter keeps its exact value while the drawn fill is limited to 0 to 1: 75 points
        // fill 0.75, and 130 would show as full.
        handler->current = snapshot.powerupMeter;
        if (auto* mask = handler->mask.get())
            mask->setFillAmount(std::clamp(snapshot.powerupMeter / fullMeter, 0.0f, 1.0f));
        forEachPowerupButton([&](engine::Button& button, std::size_t type) {
            SetPowerupAvailable(button.object(), snapshot.powerupsAvailable[type]);
        });
    }
    auto& store = engine::SettingsStore::instance();
    // Flags are only ever set here, not cleared, so a first use already noted in the settings
    // survives restoring an older snapshot.
    for (std::size_t i = 0; i < firstUseKeys.size(); ++i)
        if (snapshot.firstUseSeen[i])
            store.setInt(firstUseKeys[i], 1);
}

nlohmann::json GameSaver::inspect() const {
    const SavedGameStore& store = SavedGameStore::instance();
    return {{"saves", store.saves()},
            {"lastSaveMilliseconds", store.lastSaveMilliseconds()},
            {"longestSaveMilliseconds", store.longestSaveMilliseconds()},
            {"finished", finished_}};
}

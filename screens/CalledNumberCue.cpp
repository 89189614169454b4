/*
 * Walks the controller's called numbers with its own cursor and, for each new one that lies on an
 * open cell of a card in play, sounds the chime and sends the pulse as the options allow. The tab
 * badges are worked out anew on every update from the current number and the marks, so no event is
 * needed to clear them.
 */
#include "screens/CalledNumberCue.h"

#include "core/GameController.h"
#include "core/SettingKeys.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/ui/Text.h"
#include "rules/Gametype.h"
#include "screens/AccessOptions.h"

#include <nlohmann/json.hpp>

namespace {

bool holdsOpen(const AccessCard& card, int number) {
    return cardhints::OpenCellHolds(card.numbers(), card.marks(), number);
}

} // namespace

std::vector<const AccessCard*> CalledNumberCue::cardsInPlay() const {
    std::vector<const AccessCard*> inPlay;
    const GameController* game = GameController::inst.get();
    if (!game || cards.empty())
        return inPlay;
    // Entry 0 is the single card, so two-card modes start at 1 and the other modes use entry 0
    // alone.
    if (IsDualMode(game->gameType())) {
        for (std::size_t i = 1; i < cards.size(); ++i)
            inPlay.push_back(&cards[i]);
    } else {
        inPlay.push_back(&cards.front());
    }
    return inPlay;
}

void CalledNumberCue::update() {
    const GameController* game = GameController::inst.get();
    if (!game)
        return;
    // Each call appends to the called numbers; a frame may in principle hold more than one.
    while (callsSeen_ < game->newValues.size())
        cue(game->newValues[callsSeen_++]);
    updateBadges();
}

void CalledNumberCue::cue(int number) {
    bool onCard = false;
    // One flag covers the cards together, so a number open on both dual cards gives a single cue.
    for (const AccessCard* card : cardsInPlay())
        onCard = onCard || holdsOpen(*card, number);
    if (!onCard)
        return;
    const AccessOptions& options = AccessOptions::Current();
    const auto& store = engine::SettingsStore::instance();
    if (options.calledChime && store.getInt(SettingKeys::Sound) == 1)
        if (engine::AudioSource* player = chimeSource.get(); player && chimeSound) {
            player->setClipAndPlay(chimeSound);
            ++chimes_;
        }
    if (options.calledPulse && store.getInt(SettingKeys::Vibration) == 1)
        engine::Haptics::pulse();
}

void CalledNumberCue::updateBadges() {
    const GameController* game = GameController::inst.get();
    const bool dual = game && IsDualMode(game->gameType());
    // Always on, whatever the hint switches say: a two-card game is never played blind.
    for (std::size_t i = 1; i < cards.size(); ++i) {
        engine::Object* badge = cards[i].tabBadge.get();
        if (!badge)
            continue;
        // Card 1 goes by atFirstBoard and a later one by atSecondBoard. Without a game inView is
        // false, but so is dual, and no badge shows.
        const bool inView = i == 1 ? game && game->atFirstBoard : game && game->atSecondBoard;
        const bool shown =
            dual && !inView && !game->newValues.empty() && holdsOpen(cards[i], game->currentNumber);
        // The text is set before the badge is switched on, so it does not come up with an earlier
        // number.
        if (shown)
            if (auto* number = badge->getComponentInChildren<engine::Text>())
                number->setText(std::to_string(game->currentNumber));
        if (badge->activeSelf() != shown)
            badge->setActive(shown);
    }
}

nlohmann::json CalledNumberCue::inspect() const {
    return {{"callsSeen", callsSeen_}, {"chimes", chimes_}};
}

/*
 * Keeps one process-wide list of plain listener pointers, without duplicates and in joining order;
 * Tell walks a copy and asks Has before each call, so leaving takes effect mid-round.
 */
#include "core/GameListener.h"

#include <algorithm>

std::vector<GameListener*>& GameListeners::list() {
    static std::vector<GameListener*> listeners;
    return listeners;
}

void GameListeners::Add(GameListener& listener) {
    if (!Has(listener))
        list().push_back(&listener);
}

void GameListeners::Remove(GameListener& listener) {
    std::erase(list(), &listener);
}

bool GameListeners::Has(const GameListener& listener) {
    const auto& listeners = list();
    return std::find(listeners.begin(), listeners.end(), &listener) != listeners.end();
}

/*
 * Keeps observers as unowned pointers in the order they were added, ignoring a repeated add or an
 * unmatched remove.
 */
#include "core/GameObserver.h"

#include <algorithm>

void GameObserver::add(GameObserver& observer) {
    if (std::find(listeners_.begin(), listeners_.end(), &observer) == listeners_.end())
        listeners_.push_back(&observer);
}

void GameObserver::remove(GameObserver& observer) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &observer), listeners_.end());
}

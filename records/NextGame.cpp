/*
 * Hands the wanted seed to GameController and keeps a single request until the next deal takes or
 * drops it.
 */
#include "records/NextGame.h"

#include "core/GameController.h"

void NextGame::Ask(RecordKind kind, std::uint64_t seed) {
    pending = Request{kind, seed};
    GameController::requestedSeed = seed;
}

std::optional<NextGame::Request> NextGame::Take(std::uint64_t seed) {
    std::optional<Request> taken;
    if (pending && pending->seed == seed)
        taken = pending;
    pending.reset();
    return taken;
}

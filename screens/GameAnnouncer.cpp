/*
 * Words game events for the announcer: the object registers as a game listener, each callback
 * builds one English sentence from what it is given, and the announcer says it. Ball names come
 * from a shared caption helper, which needs the mode being played; points are worded by one local
 * helper. Nothing is kept between events.
 */
#include "screens/GameAnnouncer.h"

#include "platform/system/Announcer.h"
#include "screens/BallLook.h"
#include "screens/MenuScript.h"

#include <cstdlib>
#include <fmt/format.h>

namespace {

// The sign becomes a word and the number follows without it: -1 gives "minus 1 point", 50 gives
// "plus 50 points".
std::string Points(int points) {
    if (points == 0)
        return "no points";
    return fmt::format("{} {} point{}", points > 0 ? "plus" : "minus", std::abs(points),
                       std::abs(points) == 1 ? "" : "s");
}

} // namespace

void GameAnnouncer::awake() {
    GameListeners::Add(*this);
}

GameAnnouncer::~GameAnnouncer() {
    GameListeners::Remove(*this);
}

void GameAnnouncer::BallCalled(int number, const GameMoment&) {
    engine::Announcer::say(BallLook::Caption(number, MenuScript::myGameType));
}

void GameAnnouncer::CellDaubed(const DaubReport& daub) {
    engine::Announcer::say(DaubSentence(daub, MenuScript::myGameType));
}

void GameAnnouncer::BingoClaimed(const ClaimReport& claim) {
    engine::Announcer::say(ClaimSentence(claim));
}

void GameAnnouncer::GameEnded(const GameEndReport& end) {
    engine::Announcer::say(
        fmt::format("Game over{}. Score {}.", end.blackout ? " with a blackout" : "", end.score));
}

std::string GameAnnouncer::DaubSentence(const DaubReport& daub, Gametype mode) {
    const std::string number = BallLook::Caption(daub.number, mode);
    switch (daub.kind) {
    case DaubKind::Wrong:
        return fmt::format("{} was not called: {}", number, Points(daub.points));
    case DaubKind::Late:
        return fmt::format("{} daubed late: {}", number, Points(daub.points));
    case DaubKind::Timely:
    case DaubKind::Earlier:
    case DaubKind::Picked:
    case DaubKind::Free:
        break;
    }
    // Daubs that are neither wrong nor late share this wording, so only the points tell them
    // apart.
    return fmt::format("{} daubed: {}", number, Points(daub.points));
}

std::string GameAnnouncer::ClaimSentence(const ClaimReport& claim) {
    // A wrong claim that cost nothing says just "No bingo", without "no points" after it.
    if (claim.wrong)
        return claim.points == 0 ? std::string("No bingo")
                                 : fmt::format("No bingo: {}", Points(claim.points));
    return fmt::format("Bingo! {}", Points(claim.points));
}

#include "screens/GameAnnouncer.h"

#include "platform/i18n/Translator.h"
#include "platform/system/Announcer.h"
#include "screens/BallLook.h"
#include "screens/MenuScript.h"

#include <cstdlib>

namespace {

// A score's change as it is said ("plus 100 points").
i18n::Message Points(int points) {
    if (points == 0)
        return i18n::tr("announce.no_points");
    return i18n::tr(points > 0 ? "announce.points_gained" : "announce.points_lost").count(std::abs(points));
}

std::string Said(const i18n::Message& message) {
    return i18n::Translator::instance().text(message);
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
    engine::Announcer::say(EndSentence(end));
}

std::string GameAnnouncer::DaubSentence(const DaubReport& daub, Gametype mode) {
    const char* key = "announce.daubed";
    switch (daub.kind) {
    case DaubKind::Wrong:
        key = "announce.daub_not_called";
        break;
    case DaubKind::Late:
        key = "announce.daubed_late";
        break;
    case DaubKind::Timely:
    case DaubKind::Earlier:
    case DaubKind::Picked:
    case DaubKind::Free:
        break;
    }
    return Said(
        i18n::tr(key).arg("ball", BallLook::Caption(daub.number, mode)).arg("points", Points(daub.points)));
}

std::string GameAnnouncer::ClaimSentence(const ClaimReport& claim) {
    if (!claim.wrong)
        return Said(i18n::tr("announce.bingo").arg("points", Points(claim.points)));
    if (claim.points == 0)
        return Said(i18n::tr("announce.no_bingo"));
    return Said(i18n::tr("announce.no_bingo_penalty").arg("points", Points(claim.points)));
}

std::string GameAnnouncer::EndSentence(const GameEndReport& end) {
    return Said(i18n::tr(end.blackout ? "announce.game_over_blackout" : "announce.game_over")
                    .arg("score", end.score));
}

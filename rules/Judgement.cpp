/*
 * Works out what a tap or a claim is worth without changing any game state; the caller passes the
 * situation in and applies the judgement. JudgeDaub takes its rules in a fixed order, picks, then
 * a pending free daub, then the call, and a later rule overwrites the kind an earlier one set.
 */
#include "rules/Judgement.h"

#include "rules/ScoreRules.h"

#include <algorithm>

DaubJudgement JudgeDaub(const DaubSituation& situation) {
    DaubJudgement judged;
    int score = situation.score;
    // A pick does not end the tap: a picked number that is also an earlier ball scores 60 + 30 =
    // 90 and ends as Earlier, with `picked` still set.
    for (int match = 0; match < situation.pickMatches; ++match) {
        judged.kind = DaubKind::Picked;
        judged.picked = true;
        judged.daubed = true;
        score += ScoreRules::PowerupDaubPoints;
    }
    if (situation.freeDaubPending) {
        judged.kind = DaubKind::Free;
        judged.freeDaubUsed = true;
        judged.daubed = true;
        score += ScoreRules::PowerupDaubPoints;
        // Taken as a difference, so points from matching picks are included.
        judged.points = score - situation.score;
        return judged;
    }
    if (situation.called) {
        judged.daubed = true;
        judged.daubMark = true;
        judged.loggedValue = situation.latestValue.points;
        if (situation.latest) {
            judged.kind = DaubKind::Timely;
            score += situation.latestValue.points;
            judged.shownPoints = situation.latestValue.points;
            judged.meterPoints = situation.latestValue.meterPoints;
            // A band below 1 has no banner.
            judged.banner = situation.latestValue.band >= 1 ? situation.latestValue.band : -1;
        } else {
            judged.kind = DaubKind::Earlier;
            score += ScoreRules::EarlierBallPoints;
            judged.shownPoints = ScoreRules::EarlierBallPoints;
        }
    } else if (!judged.picked) {
        judged.kind = DaubKind::Wrong;
        // The comparison is strict: a score of 50 loses nothing, 51 drops to 1.
        if (score > ScoreRules::WrongDaubPenalty)
            score -= ScoreRules::WrongDaubPenalty;
    }
    judged.points = score - situation.score;
    return judged;
}

ClaimJudgement JudgeClaim(int newPatterns, int score) {
    ClaimJudgement judged;
    if (newPatterns > 0) {
        judged.points = newPatterns * ScoreRules::PatternPoints;
        return judged;
    }
    judged.wrong = true;
    // Zero or negative, to be added to the score: at 100 nothing is lost, at 101 one point
    // remains.
    judged.points = score > ScoreRules::WrongClaimPenalty ? -ScoreRules::WrongClaimPenalty : 0;
    return judged;
}

bool PatternComplete(const BingoPattern& pattern, const std::function<bool(CardCell)>& daubed) {
    const auto cells = pattern.cells();
    return std::all_of(cells.begin(), cells.end(), daubed);
}

/*
 * Turns the game's events into one record in memory and batches its writes. A handler does nothing
 * unless a game is in hand; otherwise it changes `record_` and calls `save`, which only sets a
 * flag. That flag makes `needsFrames` ask for a frame, whose update writes the record once,
 * however many events came before it. `GameDealt` or `ContinueRecord` has to put a record in hand
 * first, and `GameEnded` closes it, after which later events are dropped.
 */
#include "records/GameRecorder.h"

#include "platform/engine/Engine.h"
#include "platform/system/Clock.h"
#include "records/NextGame.h"
#include "records/RecordStore.h"
#include "rules/BallSchedule.h"
#include "rules/RulesVersion.h"
#include "rules/ScoreBreakdown.h"
#include "rules/ScoreRules.h"

#include <nlohmann/json.hpp>

namespace {

#ifdef __EMSCRIPTEN__
// Fixed when compiling and stored with each dealt game; a build without Emscripten is recorded as
// "linux".
constexpr const char* platformName = "browser";
#else
constexpr const char* platformName = "linux";
#endif

} // namespace

void GameRecorder::awake() {
    instance = engine::ref(this);
    GameListeners::Add(*this);
}

// Runs twice when `onDestroy` is followed by the destructor. The first run clears `unsaved_`, so
// the second writes nothing, and `Remove` has to accept a listener that is already gone.
void GameRecorder::leave() {
    writeUnsaved();
    GameListeners::Remove(*this);
}

void GameRecorder::onDestroy() {
    leave();
}

// A recorder destroyed with its engine, without a scene unload, writes what it holds and lets go
// of the game as well.
GameRecorder::~GameRecorder() {
    leave();
}

void GameRecorder::onApplicationFocus(bool hasFocus) {
    if (!hasFocus)
        writeUnsaved();
}

void GameRecorder::onApplicationPause(bool paused) {
    if (paused)
        writeUnsaved();
}

bool GameRecorder::needsFrames() const {
    return unsaved_;
}

void GameRecorder::update() {
    writeUnsaved();
}

void GameRecorder::GameDealt(Gametype mode, std::uint64_t seed, const std::vector<int>& ballOrder,
                             const std::vector<std::vector<int>>& cards) {
    writeUnsaved(); // the record in hand, before it is replaced
    record_ = GameRecord{};
    record_.rulesVersion = RulesVersion;
    record_.clientVersion = BINGO_VERSION;
    record_.platform = platformName;
    record_.startedAt = engine::Clock::format("yyyy-MM-dd HH:mm:ss");
    record_.date = engine::Clock::today();
    record_.mode = mode;
    record_.seed = seed;
    // Without a waiting request for this seed, the record keeps its default kind.
    if (const auto request = NextGame::Take(seed))
        record_.kind = request->kind;
    record_.ballOrder = ballOrder;
    record_.cards = cards;
    ended_ = false;
    // Ball numbers repeat from game to game, so a call time left from the last game would give
    // this game's daubs a false reaction time.
    calledAt_.clear();
    // Stored at once rather than at the next update, so the deal is on record before the first
    // ball. Nothing above sets the id that `recording` asks for, so it has to come from this call.
    RecordStore::instance().begin(record_);
}

void GameRecorder::ContinueRecord(std::int64_t id) {
    // A resumed game is among the newest: it was the game in play when the app went.
    constexpr std::size_t newestLooked = 10;
    writeUnsaved(); // the record in hand, before it may be replaced
    for (GameRecord& kept : RecordStore::instance().recent(newestLooked)) {
        if (kept.id != id || kept.finished)
            continue;
        // The stored copy is moved from here, so the code below reads `record_` and returns
        // without looking at `kept` again. When no record matches, the one in hand stays as it
        // was.
        record_ = std::move(kept);
        ended_ = false;
        calledAt_.clear();
        // Call times are not kept as a map in the record, so they are rebuilt from its calls.
        // Otherwise a number called before the app closed and daubed after it would have no
        // reaction time.
        for (const CallRecord& call : record_.calls)
            calledAt_[call.number] = call.time;
        return;
    }
}

void GameRecorder::BallCalled(int number, const GameMoment& at) {
    if (!recording())
        return;
    record_.calls.push_back({number, at.time, at.wallTime});
    calledAt_[number] = at.time;
    save();
}

void GameRecorder::CellDaubed(const DaubReport& daub) {
    if (!recording())
        return;
    DaubRecord entry;
    entry.number = daub.number;
    entry.card = daub.card;
    entry.time = daub.at.time;
    entry.wallTime = daub.at.wallTime;
    // Needs both a known call and a kind of daub that counts as called; otherwise `sinceCall`
    // stays empty. Both times are on the play clock, so a pause between them adds nothing: a call
    // at 12 and a daub at 14.5 give 2.5 seconds to round.
    if (const auto found = calledAt_.find(daub.number); found != calledAt_.end() && IsCalledDaub(daub.kind))
        entry.sinceCall = BallSchedule::Rounded(daub.at.time - found->second);
    entry.points = daub.points;
    entry.verdict = DaubKindName(daub.kind);
    entry.picked = daub.picked;
    record_.daubs.push_back(std::move(entry));
    save();
}

void GameRecorder::BingoClaimed(const ClaimReport& claim) {
    if (!recording())
        return;
    ClaimRecord entry;
    entry.card = claim.card;
    entry.time = claim.at.time;
    entry.wallTime = claim.at.wallTime;
    entry.wrong = claim.wrong;
    entry.points = claim.points;
    for (const BingoPattern* pattern : claim.patterns)
        entry.patterns.push_back(PatternName(*pattern));
    record_.claims.push_back(std::move(entry));
    save();
}

void GameRecorder::LatePatternScored(int /*card*/, const BingoPattern& pattern, const GameMoment& /*at*/) {
    if (!recording() || record_.claims.empty())
        return;
    // A late pattern joins the newest claim instead of making a new one: a claim with one pattern
    // then lists two, and its points rise by `PatternPoints`. Before the first claim there is
    // nothing to join, and the pattern is not recorded.
    record_.claims.back().patterns.push_back(PatternName(pattern));
    record_.claims.back().points += ScoreRules::PatternPoints;
    save();
}

void GameRecorder::PowerupOffered(PowerupType powerup, const GameMoment& at) {
    if (!recording())
        return;
    record_.offers.push_back({PowerupTypeName(powerup), at.time, at.wallTime});
    save();
}

void GameRecorder::PowerupUsed(PowerupType powerup, const GameMoment& at) {
    if (!recording())
        return;
    // The empty last field marks the use as still in effect; `PowerupEnded` searches for exactly
    // that.
    record_.powerups.push_back({PowerupTypeName(powerup), at.time, at.wallTime, std::nullopt});
    save();
}

void GameRecorder::PowerupEnded(PowerupType powerup, const GameMoment& at) {
    if (!recording())
        return;
    // The newest use of that powerup still in effect.
    for (auto used = record_.powerups.rbegin(); used != record_.powerups.rend(); ++used)
        if (used->powerup == PowerupTypeName(powerup) && !used->until) {
            // Only one use is closed per event. If the same powerup is open twice, the later use
            // ends first; if none is open, the record is unchanged and nothing is written.
            used->until = at.wallTime;
            save();
            return;
        }
}

void GameRecorder::PickPanelShown(int card, const std::vector<int>& numbers, const GameMoment& at) {
    if (!recording())
        return;
    // Shown with neither a pick nor a closing time; the next two handlers fill these in on the
    // newest panel.
    record_.panels.push_back({card, numbers, std::nullopt, at.time, at.wallTime, std::nullopt});
    save();
}

void GameRecorder::NumberPicked(int number, const GameMoment& /*at*/) {
    if (!recording() || record_.panels.empty())
        return;
    record_.panels.back().pick = number;
    save();
}

void GameRecorder::PickPanelClosed(const GameMoment& at) {
    // A panel that already has its closing time keeps it, so a second report of the closing
    // changes nothing.
    if (!recording() || record_.panels.empty() || record_.panels.back().until)
        return;
    record_.panels.back().until = at.wallTime;
    save();
}

void GameRecorder::Paused(const GameMoment& at) {
    if (!recording())
        return;
    // The length stays 0 until the game is resumed, so a game that never comes back from a pause
    // keeps a 0 here.
    record_.pauses.push_back({at.time, at.wallTime, 0});
    save();
}

void GameRecorder::Resumed(const GameMoment& at) {
    if (!recording() || record_.pauses.empty())
        return;
    PauseRecord& pause = record_.pauses.back();
    // Measured on the wall clock because the play clock stands still during a pause. Paused at 100
    // and resumed at 130 gives 30 seconds.
    pause.seconds = at.wallTime - pause.wallTime;
    save();
}

void GameRecorder::ExtraTimeOffered(const GameMoment& at) {
    if (!recording())
        return;
    record_.extraTimeOffer = ExtraTimeRecord{at.time, at.wallTime, std::nullopt, 0, 0};
    save();
}

void GameRecorder::ExtraTimeAnswered(bool taken, const GameMoment& at) {
    if (!recording())
        return;
    // An answer that comes without a recorded offer creates the entry itself, with the moment of
    // the answer standing as that of the offer.
    if (!record_.extraTimeOffer)
        record_.extraTimeOffer = ExtraTimeRecord{at.time, at.wallTime, std::nullopt, 0, 0};
    record_.extraTimeOffer->taken = taken;
    record_.extraTimeOffer->answeredAt = at.time;
    record_.extraTimeOffer->answeredWallTime = at.wallTime;
    // Once extra time has been taken, a later refusal does not clear it.
    record_.extraTime = record_.extraTime || taken;
    save();
}

void GameRecorder::GameEnded(const GameEndReport& end) {
    if (!recording())
        return;
    // From here `recording` is false, so events that still arrive cannot change the finished
    // record.
    ended_ = true;
    record_.breakdown =
        ScoreBreakdown::Of(end.score, end.bingoScore, end.wrongDaubCount, end.wrongBingoCount, end.blackout);
    // The end writes the whole record.
    unsaved_ = false;
    // Events waiting for the next update go out with this write. Had the flag stayed set, that
    // update would send the finished record to the store again.
    RecordStore::instance().finish(record_);
}

void GameRecorder::save() {
    if (!ended_)
        unsaved_ = true;
}

// Does nothing when there is no change to write, so callers can use it at any moment without
// checking first.
void GameRecorder::writeUnsaved() {
    if (!unsaved_)
        return;
    unsaved_ = false;
    RecordStore::instance().update(record_);
}

nlohmann::json GameRecorder::inspect() const {
    return RecordJson(record_);
}

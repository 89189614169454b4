#include "records/GameRecorder.h"

#include "core/GameController.h"
#include "core/ScoreBreakdown.h"
#include "platform/engine/Engine.h"
#include "platform/system/Clock.h"
#include "records/NextGame.h"
#include "records/RecordStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

constexpr int patternPoints = 500;
// Longer than a claim's row and column checks take to score every pattern they find.
constexpr double lateClaimSeconds = 5;

std::string verdictName(DaubKind kind) {
    switch (kind) {
    case DaubKind::Timely:
        return "timely";
    case DaubKind::Late:
        return "late";
    case DaubKind::Earlier:
        return "earlier";
    case DaubKind::Picked:
        return "picked";
    case DaubKind::Free:
        return "free";
    case DaubKind::Wrong:
        return "wrong";
    }
    return "wrong";
}

bool called(DaubKind kind) {
    return kind == DaubKind::Timely || kind == DaubKind::Late || kind == DaubKind::Earlier;
}

void addPatterns(std::vector<std::pair<int, std::string>>& into, int card, const std::vector<int>& rows,
                 const std::vector<int>& columns, bool mainDiagonal, bool antiDiagonal, bool corners) {
    for (int row : rows)
        into.emplace_back(card, fmt::format("row {}", row));
    for (int column : columns)
        into.emplace_back(card, fmt::format("column {}", column));
    if (mainDiagonal)
        into.emplace_back(card, "main diagonal");
    if (antiDiagonal)
        into.emplace_back(card, "anti-diagonal");
    if (corners)
        into.emplace_back(card, "corners");
}

} // namespace

void GameRecorder::awake() {
    instance = engine::ref(this);
    GameObserver::add(*this);
}

void GameRecorder::onDestroy() {
    writeUnsaved();
    GameObserver::remove(*this);
}

// A recorder destroyed with its engine, without a scene unload, writes what it holds and lets go
// of the core as well.
GameRecorder::~GameRecorder() {
    writeUnsaved();
    GameObserver::remove(*this);
}

void GameRecorder::onApplicationFocus(bool hasFocus) {
    if (!hasFocus)
        writeUnsaved();
}

void GameRecorder::onApplicationPause(bool paused) {
    if (paused)
        writeUnsaved();
}

void GameRecorder::update() {
    followGame();
    writeUnsaved();
}

void GameRecorder::followGame() {
    const GameController* game = GameController::inst.get();
    if (!game || record_.id == 0 || ended_)
        return;
    if (game->startNumber && !record_.calls.empty())
        playClock_ += engine().time().deltaTime;
    // A row or column check scores its further patterns in later frames (0.25 s apart, ten at
    // most): they belong to the latest claim. Looked for only for a while after a claim.
    if (engine().time().time - lastClaimAt_ > lateClaimSeconds)
        return;
    const auto late = newPatterns();
    if (late.empty() || record_.claims.empty())
        return;
    for (const auto& [card, pattern] : late) {
        record_.claims.back().patterns.push_back(pattern);
        record_.claims.back().points += patternPoints;
    }
    save();
}

std::vector<std::pair<int, std::string>> GameRecorder::newPatterns() {
    std::vector<std::pair<int, std::string>> scored;
    if (const GameController* game = GameController::inst.get()) {
        if (IsDualMode(record_.mode)) {
            addPatterns(scored, 0, game->firstHcleared, game->firstVcleared, game->firstrightDiag,
                        game->firstleftDiag, game->firstcorners);
            addPatterns(scored, 1, game->secondHcleared, game->secondVcleared, game->secondrightDiag,
                        game->secondleftDiag, game->secondcorners);
        } else {
            addPatterns(scored, 0, game->Hcleared, game->Vcleared, game->rightDiag, game->leftDiag,
                        game->corners);
        }
    }
    std::vector<std::pair<int, std::string>> fresh;
    for (auto& pattern : scored)
        if (knownPatterns_.insert(pattern).second)
            fresh.push_back(std::move(pattern));
    return fresh;
}

void GameRecorder::GameDealt(Gametype mode, std::uint64_t seed, const std::vector<int>& ballOrder,
                             const std::vector<std::vector<int>>& cards) {
    writeUnsaved(); // the record in hand, before it is replaced
    record_ = GameRecord{};
    record_.startedAt = engine::Clock::format("yyyy-MM-dd HH:mm:ss");
    record_.date = engine::Clock::today();
    record_.mode = mode;
    record_.seed = seed;
    if (const auto request = NextGame::Take(seed))
        record_.kind = request->kind;
    record_.ballOrder = ballOrder;
    record_.cards = cards;
    playClock_ = 0;
    ended_ = false;
    calledAt_.clear();
    knownPatterns_.clear();
    RecordStore::instance().begin(record_);
}

void GameRecorder::ContinueRecord(std::int64_t id) {
    // A resumed game is among the newest: it was the game in play when the app went.
    constexpr std::size_t newestLooked = 10;
    writeUnsaved(); // the record in hand, before it may be replaced
    for (GameRecord& kept : RecordStore::instance().recent(newestLooked)) {
        if (kept.id != id || kept.finished)
            continue;
        record_ = std::move(kept);
        ended_ = false;
        playClock_ = record_.calls.empty() ? 0 : record_.calls.back().time;
        calledAt_.clear();
        for (const CallRecord& call : record_.calls)
            calledAt_[call.number] = call.time;
        knownPatterns_.clear();
        newPatterns(); // the patterns scored before are known, not new
        return;
    }
}

void GameRecorder::BallCalled(int number) {
    if (record_.id == 0)
        return;
    record_.calls.push_back({number, playClock_});
    calledAt_[number] = playClock_;
    save();
}

void GameRecorder::CellDaubed(const DaubReport& daub) {
    if (record_.id == 0)
        return;
    DaubRecord entry;
    entry.number = daub.number;
    entry.card = daub.card;
    entry.time = playClock_;
    if (const auto found = calledAt_.find(daub.number); found != calledAt_.end() && called(daub.kind))
        entry.sinceCall = playClock_ - found->second;
    entry.points = daub.points;
    entry.verdict = verdictName(daub.kind);
    entry.picked = daub.picked;
    record_.daubs.push_back(std::move(entry));
    save();
}

void GameRecorder::BingoClaimed(const ClaimReport& claim) {
    if (record_.id == 0)
        return;
    ClaimRecord entry;
    entry.card = claim.card;
    entry.time = playClock_;
    entry.wrong = claim.wrong;
    entry.points = claim.points;
    for (auto& [card, pattern] : newPatterns())
        entry.patterns.push_back(std::move(pattern));
    record_.claims.push_back(std::move(entry));
    lastClaimAt_ = engine().time().time;
    save();
}

void GameRecorder::PowerupUsed(std::string_view powerup) {
    if (record_.id == 0)
        return;
    record_.powerups.push_back({std::string(powerup), playClock_});
    save();
}

void GameRecorder::ExtraTimeTaken() {
    if (record_.id == 0)
        return;
    record_.extraTime = true;
    save();
}

void GameRecorder::GameEnded(const GameEndReport& end) {
    if (record_.id == 0 || ended_)
        return;
    ended_ = true;
    record_.breakdown =
        ScoreBreakdown::Of(end.score, end.bingoScore, end.wrongDaubCount, end.wrongBingoCount, end.blackout);
    // The end writes the whole record.
    unsaved_ = false;
    RecordStore::instance().finish(record_);
}

void GameRecorder::save() {
    if (!ended_)
        unsaved_ = true;
}

void GameRecorder::writeUnsaved() {
    if (!unsaved_)
        return;
    unsaved_ = false;
    RecordStore::instance().update(record_);
}

nlohmann::json GameRecorder::inspect() const {
    return RecordJson(record_);
}

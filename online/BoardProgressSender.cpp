/*
 * Offers the running game's record to the daily board's client when its count of calls, daubs and
 * claims differs from the last one offered and at least 3 seconds have passed.
 */
#include "online/BoardProgressSender.h"

#include "online/DailyBoardClient.h"
#include "platform/engine/Engine.h"
#include "records/GameRecorder.h"

#include <nlohmann/json.hpp>

void BoardProgressSender::update() {
    DailyBoardClient& client = DailyBoardClient::instance();
    const GameRecorder* recorder = GameRecorder::instance.get();
    if (!client.named() || !recorder)
        return;
    const GameRecord& record = recorder->record();
    const std::size_t facts = record.calls.size() + record.daubs.size() + record.claims.size();
    const double now = engine().time().unscaledTime;
    if (record.id == 0 || record.finished || facts == factsSent_ || now - sentAt_ < Interval)
        return;
    const std::optional<DailyBoardClient::Attempt> attempt = client.attemptInPlay();
    if (!attempt || attempt->seed != record.seed)
        return;
    // Noted before the client answers, so a record it turns down is not offered again until the
    // game moves on.
    factsSent_ = facts;
    sentAt_ = now;
    if (client.gameProgressed(RecordJson(record)))
        ++recordsSent_;
}

nlohmann::json BoardProgressSender::inspect() const {
    return {{"recordsSent", recordsSent_}, {"board", DailyBoardClient::instance().describe()}};
}

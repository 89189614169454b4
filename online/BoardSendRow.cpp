/*
 * Links the end of a game to the daily board's client and shows what became of its record.
 * Enabling the row starts a short wait in update, which offers the last finished record to the
 * client until it is taken. Show then redraws from the client's outcome, both here and whenever
 * the client reports a change.
 */
#include "online/BoardSendRow.h"

#include "platform/i18n/Message.h"
#include "records/RecordStore.h"
#include "rules/GameRecord.h"

namespace {

// The game's record is finished a frame or two after the panel opens.
constexpr int framesToWaitForTheRecord = 120;

} // namespace

void BoardSendRow::onEnable() {
    attempt = false;
    waitedFrames = 0;
    setUpdating(true);
    // Holds a weak reference because the client outlives the row and may call back after it is
    // gone.
    DailyBoardClient::instance().outcomeChanged = [self = engine::ref(this)] {
        if (BoardSendRow* row = self.get())
            row->Show();
    };
    Show();
}

void BoardSendRow::update() {
    // Only until the game's record is in: what becomes of it later is told by the client.
    DailyBoardClient& client = DailyBoardClient::instance();
    // The client forgets the attempt in play once it takes the record, so none here means there is
    // nothing to wait for.
    if (!client.attemptInPlay() || waitedFrames >= framesToWaitForTheRecord) {
        setUpdating(false);
        return;
    }
    ++waitedFrames;
    // The store may still hold an earlier game: the client refuses a record with another seed, and
    // the wait goes on.
    if (const std::optional<GameRecord> record = RecordStore::instance().lastFinished())
        attempt = client.gameFinished(RecordJson(*record));
    if (attempt) {
        setUpdating(false);
        Show();
    }
}

void BoardSendRow::Show() {
    const DailyBoardClient::Outcome& outcome = DailyBoardClient::instance().outcome();
    if (auto* behind = hiddenBehind.get())
        behind->setActive(!attempt);
    for (auto* part :
         {statusText.get() ? &statusText.get()->object() : nullptr, sendButton.get(), boardButton.get()})
        if (part)
            part->setActive(attempt);
    if (!attempt)
        return;
    // Must follow the loop above, which turned the send button on with the other parts: it stays
    // on only while a nickname is missing.
    if (auto* send = sendButton.get())
        send->setActive(outcome.state == DailyBoardClient::Sending::NeedsNickname);
    auto* text = statusText.get();
    if (!text)
        return;
    switch (outcome.state) {
    case DailyBoardClient::Sending::NeedsNickname:
        text->setMessage(i18n::tr("board.send_offer"));
        break;
    case DailyBoardClient::Sending::Waiting:
        text->setMessage(i18n::tr("board.waiting"));
        break;
    case DailyBoardClient::Sending::Accepted:
        // An accepted record may come without a rank, and is then only reported as sent.
        if (outcome.rank)
            text->setMessage(
                i18n::tr("board.ranked").arg("rank", *outcome.rank).arg("players", outcome.players));
        else
            text->setMessage(i18n::tr("board.sent"));
        break;
    case DailyBoardClient::Sending::Refused:
        text->setMessage(
            i18n::tr("board.refused")
                .arg("reason", outcome.reasons.empty() ? std::string() : outcome.reasons.front()));
        break;
    case DailyBoardClient::Sending::Nothing:
        text->setText({});
        break;
    }
}

void BoardSendRow::Send() {
    if (auto* prompt = nicknamePrompt.get())
        prompt->setActive(true);
}

void BoardSendRow::OpenBoard() {
    if (auto* page = leaderboardPage.get())
        page->setActive(true);
}

nlohmann::json BoardSendRow::inspect() const {
    return {{"attempt", attempt}, {"board", DailyBoardClient::instance().describe()}};
}

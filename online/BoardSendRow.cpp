#include "online/BoardSendRow.h"

#include "platform/i18n/Message.h"
#include "rules/GameRecord.h"
#include "records/RecordStore.h"

namespace {

// The game's record is finished a frame or two after the panel opens.
constexpr int framesToWaitForTheRecord = 120;

} // namespace

void BoardSendRow::onEnable() {
    attempt = false;
    waitedFrames = 0;
    shown = DailyBoardClient::Sending::Nothing;
    shownRank = -1;
    Show();
}

void BoardSendRow::update() {
    DailyBoardClient& client = DailyBoardClient::instance();
    if (!attempt && waitedFrames < framesToWaitForTheRecord && client.attemptInPlay()) {
        ++waitedFrames;
        if (const std::optional<GameRecord> record = RecordStore::instance().lastFinished())
            attempt = client.gameFinished(RecordJson(*record));
    }
    const DailyBoardClient::Outcome& outcome = client.outcome();
    if (attempt && (outcome.state != shown || outcome.rank.value_or(0) != shownRank))
        Show();
}

void BoardSendRow::Show() {
    const DailyBoardClient::Outcome& outcome = DailyBoardClient::instance().outcome();
    shown = outcome.state;
    shownRank = outcome.rank.value_or(0);
    if (auto* behind = hiddenBehind.get())
        behind->setActive(!attempt);
    for (auto* part :
         {statusText.get() ? &statusText.get()->object() : nullptr, sendButton.get(), boardButton.get()})
        if (part)
            part->setActive(attempt);
    if (!attempt)
        return;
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

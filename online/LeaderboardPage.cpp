/*
 * Fills the board page each time it is enabled. It clears what the last visit left, then asks the
 * client for today's and yesterday's boards in two independent requests that may be answered in
 * either order. ShowToday and ShowYesterday each write their own lines and keep the board for
 * inspect. The status text is shared: it tells of a missing server, a failed load or the outcome
 * of the player's last record.
 */
#include "online/LeaderboardPage.h"

#include "platform/engine/Object.h"
#include "platform/i18n/Message.h"
#include "platform/system/Clock.h"
#include "records/DailyGame.h"

#include <fmt/format.h>

namespace {

// "3. Ann  2340": the same in every language.
std::string lineText(const DailyBoardClient::Line& line) {
    return fmt::format("{}. {}   {}", line.rank, line.nickname, line.score);
}

// Writes every text, not just those with a line: ten texts and three lines give three filled and
// seven blank, so nothing of an earlier board remains. Lines beyond the texts are dropped.
void fill(std::vector<engine::WeakRef<engine::Text>>& texts,
          const std::vector<DailyBoardClient::Line>& lines) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (auto* text = texts[i].get())
            text->setText(i < lines.size() ? lineText(lines[i]) : std::string());
}

nlohmann::json boardJson(const std::optional<DailyBoardClient::Board>& board) {
    if (!board)
        return nullptr;
    auto lines = [](const std::vector<DailyBoardClient::Line>& from) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& line : from)
            list.push_back({{"rank", line.rank}, {"nickname", line.nickname}, {"score", line.score}});
        return list;
    };
    return {{"date", board->date},
            {"players", board->players},
            {"top", lines(board->top)},
            {"me", board->me ? nlohmann::json(board->me->rank) : nlohmann::json(nullptr)},
            {"around", lines(board->around)}};
}

} // namespace

void LeaderboardPage::onEnable() {
    today.reset();
    yesterday.reset();
    fill(topLines, {});
    fill(aroundLines, {});
    fill(yesterdayLines, {});
    if (auto* text = meText.get())
        text->setText({});
    // Shown before any answer arrives; the messages below for no server or a failed load replace
    // it.
    ShowOutcome();
    DailyBoardClient& client = DailyBoardClient::instance();
    if (!client.named()) {
        if (auto* text = statusText.get())
            text->setMessage(i18n::tr("board.no_server"));
        return;
    }
    const std::string date = engine::Clock::today();
    // The answer may come after the page is gone, so it holds a weak reference and does nothing
    // then.
    client.loadBoard(date, [self = engine::ref(this)](std::optional<DailyBoardClient::Board> board) {
        if (LeaderboardPage* page = self.get())
            page->ShowToday(board);
    });
    // With no previous date, yesterday's lines simply stay blank.
    if (const std::optional<std::string> before = DailyGame::PreviousDate(date))
        client.loadBoard(*before, [self = engine::ref(this)](std::optional<DailyBoardClient::Board> board) {
            if (LeaderboardPage* page = self.get())
                page->ShowYesterday(board);
        });
}

void LeaderboardPage::ShowToday(const std::optional<DailyBoardClient::Board>& board) {
    today = board;
    // Returns before ShowOutcome, which would overwrite the offline message.
    if (!board) {
        if (auto* text = statusText.get())
            text->setMessage(i18n::tr("board.offline"));
        return;
    }
    fill(topLines, board->top);
    // Follows the fill, which has just blanked the first line; the message for an empty board
    // takes its place.
    if (board->top.empty())
        if (auto* first = topLines.empty() ? nullptr : topLines.front().get())
            first->setMessage(i18n::tr("board.empty"));
    // Without a line of their own the player has no surroundings to show, so these texts are
    // blanked.
    fill(aroundLines, board->me ? board->around : std::vector<DailyBoardClient::Line>{});
    // The player's own line stands out among those around it.
    for (std::size_t i = 0; i < aroundLines.size(); ++i)
        if (auto* text = aroundLines[i].get())
            text->bold = board->me && i < board->around.size() && board->around[i].rank == board->me->rank;
    if (auto* text = meText.get()) {
        if (board->me)
            text->setMessage(
                i18n::tr("board.your_rank").arg("rank", board->me->rank).arg("players", board->players));
        else
            text->setMessage(i18n::tr("board.not_ranked"));
    }
    // The client may have had an answer about the player's record while the board was loading, so
    // the status is read again.
    ShowOutcome();
}

void LeaderboardPage::ShowYesterday(const std::optional<DailyBoardClient::Board>& board) {
    yesterday = board;
    // Stays empty when the load failed, which blanks the lines. Otherwise the smaller of the
    // board's size and YesterdayLines keeps the copied range inside the board.
    std::vector<DailyBoardClient::Line> lines;
    if (board)
        lines.assign(board->top.begin(), board->top.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  board->top.size(), YesterdayLines)));
    fill(yesterdayLines, lines);
    // Tells an empty board from a failed load: only a board that arrived with no lines says that
    // nobody played.
    if (board && lines.empty() && !yesterdayLines.empty())
        if (auto* first = yesterdayLines.front().get())
            first->setMessage(i18n::tr("board.nobody_yesterday"));
}

void LeaderboardPage::ShowOutcome() {
    auto* text = statusText.get();
    if (!text)
        return;
    const DailyBoardClient::Outcome& outcome = DailyBoardClient::instance().outcome();
    switch (outcome.state) {
    case DailyBoardClient::Sending::Refused:
        text->setMessage(
            i18n::tr("board.refused")
                .arg("reason", outcome.reasons.empty() ? std::string() : outcome.reasons.front()));
        break;
    case DailyBoardClient::Sending::Waiting:
        text->setMessage(i18n::tr("board.waiting"));
        break;
    // The other outcomes blank the text, which also removes an earlier message.
    default:
        text->setText({});
    }
}

void LeaderboardPage::Close() {
    object().setActive(false);
}

nlohmann::json LeaderboardPage::inspect() const {
    return {{"today", boardJson(today)}, {"yesterday", boardJson(yesterday)}};
}

/*
 * Draws one game by dealing it again from its mode and seed and laying the record's calls and
 * daubs over that deal. onEnable picks the record, from `lastGames` while browsing and from the
 * recorder otherwise; ShowRecord copies it into `shown`, fills `dealt` and hands over to
 * ShowState, which paints balls, cells and status line from those two fields. Replay runs
 * ShowState again and again from a task with a growing number of calls, so both ShowRecord and
 * Replay stop running tasks before they touch the state.
 */
#include "screens/CheckGamePage.h"

#include "core/CellType.h"
#include "records/GameCode.h"
#include "records/GameRecorder.h"
#include "records/RecordStore.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// Row-major index of the middle of a five by five card: row 2, column 2, so 2 * 5 + 2 = 12.
constexpr std::size_t centreCell = 12;

void set(const CheckGamePage::Slot& slot, const std::string& text, engine::Color colour, bool shown = true) {
    if (auto* face = slot.face.get()) {
        face->object().setActive(shown);
        face->setColor(colour);
    }
    if (auto* label = slot.text.get())
        label->setText(text);
}

} // namespace

void CheckGamePage::onEnable() {
    engine::show(olderButton, browsing);
    engine::show(newerButton, browsing);
    if (browsing) {
        ShowRecord(lastGames.empty() ? GameRecord{} : lastGames[lastGame]);
        return;
    }
    if (GameRecorder* recorder = GameRecorder::instance.get())
        ShowRecord(recorder->record());
}

void CheckGamePage::ShowLastGames() {
    // The list, the index and `browsing` are set before the page is activated, because onEnable
    // reads all three to choose its record. With no games kept, the page is not opened.
    lastGames = RecordStore::instance().recent(LastGames);
    if (lastGames.empty())
        return;
    lastGame = 0;
    browsing = true;
    object().setActive(true);
}

void CheckGamePage::Older() {
    // Adding to the index rather than subtracting from the size keeps the test right for an empty
    // list, where size() - 1 would wrap round to a huge number.
    if (lastGame + 1 < lastGames.size())
        ShowRecord(lastGames[++lastGame]);
}

void CheckGamePage::Newer() {
    if (lastGame > 0)
        ShowRecord(lastGames[--lastGame]);
}

void CheckGamePage::ShowRecord(const GameRecord& record) {
    // A replay still running would go on drawing its steps over the new record.
    stopAllTasks();
    replaying = false;
    shown = record;
    dealt = Deal(shown.mode, shown.seed);
    if (auto* text = codeText.get())
        text->setText(GameCode{shown.mode, shown.seed}.text());
    if (auto* text = dealtText.get())
        text->setMessage(DealtCaption(shown.startedAt));
    const bool twoCards = shown.cards.size() > 1;
    if (engine::Object* view = secondCard.get())
        view->setActive(twoCards);
    if (engine::Object* view = firstCard.get())
        view->setAnchoredPosition(twoCards ? firstCardBeside : firstCardAlone);
    ShowState(shown.calls.size(), true);
}

i18n::Message CheckGamePage::DealtCaption(std::string_view startedAt) {
    // "yyyy-MM-dd HH:mm:ss", local time, as the record keeps it.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six fields must be read, though the seconds serve only as proof that the text is whole.
    // "2027-01-04 21:05:00" gives the date 2027, 1, 4 and the time 21, 5; an empty text reads no
    // field and gets the caption without a date.
    if (std::sscanf(std::string(startedAt).c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour,
                    &minute, &second) != 6 ||
        month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
        return i18n::tr("check.cards");
    return i18n::tr("check.cards_on")
        .arg("date", i18n::Date{year, month, day})
        .arg("time", i18n::TimeOfDay{hour, minute});
}

void CheckGamePage::ShowState(std::size_t calls, bool daubs) {
    shownCalls = calls;
    // The highest ball number of the mode, which CellTypeOfNumber needs to tell a number's letter.
    const int top = IsHardMode(shown.mode) ? 75 : 50;
    std::set<int> called;
    for (std::size_t i = 0; i < calls && i < shown.calls.size(); ++i)
        called.insert(shown.calls[i].number);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        // Slots past the end of the deal's order are hidden: a deal of 50 balls leaves slots 50 to
        // 74 out of sight.
        if (i >= dealt.ballOrder.size()) {
            set(balls[i], "", uncalledColor, false);
            continue;
        }
        const int number = dealt.ballOrder[i];
        const auto letter = CellTypeOfNumber(number, top);
        const engine::Color lit = letter ? letterColors[static_cast<std::size_t>(*letter)] : uncalledColor;
        set(balls[i], std::to_string(number), called.contains(number) ? lit : uncalledColor);
    }
    for (std::size_t card = 0; card < cards.size(); ++card) {
        // Only daubs on this card count, and those judged "wrong" are left out, so such a number
        // keeps the colour its call alone gives it.
        std::set<int> daubed;
        if (daubs)
            for (const DaubRecord& daub : shown.daubs)
                if (daub.card == static_cast<int>(card) && daub.verdict != "wrong")
                    daubed.insert(daub.number);
        for (std::size_t cell = 0; cell < cards[card].size(); ++cell) {
            // A one-card deal has no second entry in `dealt.cards`, so the second card's cells are
            // blanked here instead of being read out of range.
            if (card >= dealt.cards.size() || cell >= dealt.cards[card].size()) {
                set(cards[card][cell], "", cellColor);
                continue;
            }
            // The centre is the free space: marked from the start, never waiting for a daub.
            if (cell == centreCell) {
                set(cards[card][cell], "", daubedCellColor);
                // This replaces the empty text that set() has just written, as the label takes a
                // translated message here and not a plain string.
                if (auto* text = cards[card][cell].text.get())
                    text->setMessage(i18n::tr("check.free"));
                continue;
            }
            const int number = dealt.cards[card][cell];
            // A daub wins over a call. A called number without a daub counts as missed only when
            // daubs are shown; during a replay the same cell is merely called, and it turns daubed
            // or missed at the final ShowState.
            engine::Color colour = cellColor;
            if (daubed.contains(number))
                colour = daubedCellColor;
            else if (called.contains(number) && cell != centreCell)
                colour = daubs ? missedCellColor : calledCellColor;
            set(cards[card][cell], std::to_string(number), colour);
        }
    }
    // The order check covers the whole record, not just the first `calls` entries, and compares
    // sizes first so that std::equal never reads past the ball order.
    if (auto* status = statusText.get()) {
        // The calls of a fair game are its deal's ball order from its start, whatever order its
        // record keeps: the page says whether they were.
        const bool inOrder =
            shown.calls.size() <= dealt.ballOrder.size() &&
            std::equal(shown.calls.begin(), shown.calls.end(), dealt.ballOrder.begin(),
                       [](const CallRecord& call, int number) { return call.number == number; });
        // Step 0 of a replay has no latest call and falls through to the summary below. At step 3
        // the latest call is calls[2]; a letter index of 1 with number 17 reads "I 17".
        if (replaying && calls > 0 && calls <= shown.calls.size()) {
            const int number = shown.calls[calls - 1].number;
            const auto letter = CellTypeOfNumber(number, top);
            status->setMessage(
                i18n::tr("check.call_of")
                    .arg("call", calls)
                    .arg("count", shown.calls.size())
                    .arg("ball",
                         fmt::format("{}{}",
                                     letter ? std::string(1, "BINGO"[static_cast<int>(*letter)]) + " " : "",
                                     number)));
        } else if (shown.calls.empty()) {
            status->setMessage(i18n::tr("check.no_calls"));
        } else {
            status->setMessage(
                inOrder ? i18n::tr("check.in_order").count(static_cast<std::int64_t>(shown.calls.size()))
                        : i18n::tr("check.out_of_order"));
        }
    }
}

void CheckGamePage::Replay() {
    stopAllTasks();
    replaying = true;
    startTask(ReplayCalls());
}

engine::Task CheckGamePage::ReplayCalls() {
    ShowState(0, false);
    // Starts at 1 because i is how many calls are shown, not an index. With 40 calls at 0.4 s
    // there are 41 waits, about 16.4 s in all.
    for (std::size_t i = 1; i <= shown.calls.size(); ++i) {
        co_await engine::wait(replayStepSeconds);
        ShowState(i, false);
    }
    // The last call stays up for one more step; `replaying` must be off before the final
    // ShowState, or the status would keep naming that call instead of giving the summary.
    co_await engine::wait(replayStepSeconds);
    replaying = false;
    ShowState(shown.calls.size(), true);
}

void CheckGamePage::Close() {
    object().setActive(false);
}

nlohmann::json CheckGamePage::inspect() const {
    return {{"code", GameCode{shown.mode, shown.seed}.text()},
            {"recordId", shown.id},
            {"ballOrder", dealt.ballOrder},
            {"cards", dealt.cards},
            {"browsing", browsing},
            {"shownCalls", shownCalls},
            {"replaying", replaying}};
}

/*
 * Fills the statistics page from one snapshot of the records, taken each time the page is enabled.
 * The figures go to the table, then to the two charts and their scale labels, then to the list of
 * missed numbers and the line of bests. Texts are written through two helpers that skip a
 * reference without a target.
 */
#include "screens/StatisticsPage.h"

#include "core/CellType.h"
#include "platform/engine/Object.h"
#include "platform/i18n/Translator.h"
#include "records/Statistics.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace {

void setText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
    if (auto* target = text.get())
        target->setText(value);
}

void setMessage(const engine::WeakRef<engine::Text>& text, i18n::Message value) {
    if (auto* target = text.get())
        target->setMessage(std::move(value));
}

// "B 7" in the letters of `mode`.
std::string ballName(int number, Gametype mode) {
    // Indexed by the letter's enum value. A number for which no letter is found is shown bare, as
    // "7".
    static constexpr const char* letters = "BINGO";
    const int top = IsHardMode(mode) ? 75 : 50;
    const auto letter = CellTypeOfNumber(number, top);
    return letter ? fmt::format("{} {}", letters[static_cast<int>(*letter)], number) : std::to_string(number);
}

} // namespace

void StatisticsPage::onEnable() {
    const Statistics stats = Statistics::FromStores();
    for (std::size_t mode = 0; mode < 4; ++mode) {
        const Statistics::Mode& figures = stats.modes[mode];
        const bool played = figures.games > 0;
        // The order must match the rows of `table`. Before the first game best and average show a
        // dash, since a 0 would look like a real score. The average is rounded: 41.5 shows as 42.
        const std::array<i18n::Message, TableRows> cells{
            i18n::number(figures.games),
            played ? i18n::number(figures.best) : i18n::verbatim("-"),
            played ? i18n::number(std::lround(figures.average)) : i18n::verbatim("-"),
            i18n::number(figures.patterns),
            i18n::number(figures.blackouts),
            i18n::number(figures.wrongDaubs),
            i18n::number(figures.wrongClaims)};
        for (std::size_t row = 0; row < TableRows; ++row)
            setMessage(table[row][mode], cells[row]);
    }

    std::vector<float> reactions;
    std::vector<float> totals;
    for (const Statistics::ChartGame& game : stats.chart) {
        // A game without a reaction time still adds an entry, NaN, so both charts keep one value
        // per game in the same order; a 0 would read as an instant daub.
        reactions.push_back(game.reaction ? static_cast<float>(*game.reaction)
                                          : std::numeric_limits<float>::quiet_NaN());
        totals.push_back(static_cast<float>(std::max(0, game.total)));
    }
    if (auto* chart = reactionChart.get()) {
        chart->values = reactions;
        // Asked of the chart only once it holds the new values.
        setMessage(reactionScale,
                   i18n::tr("stats.seconds").arg("seconds", i18n::Decimal{chart->scaleTop(), 1}));
    }
    if (auto* chart = totalsChart.get()) {
        chart->values = totals;
        setMessage(totalsScale, i18n::number(std::lround(chart->scaleTop())));
    }
    if (auto* notice = emptyNotice.get())
        notice->object().setActive(stats.chart.empty());

    if (stats.chart.empty()) {
        setMessage(missedText, i18n::tr("stats.no_game"));
    } else if (stats.missed.empty()) {
        setMessage(missedText, i18n::tr("stats.nothing_missed"));
    } else {
        // The list is joined in the language shown when the page opens.
        const auto& translator = i18n::Translator::instance();
        // The last chart entry is taken as the game the missed numbers belong to; its mode picks
        // the letters and whether the card is named. back() needs a chart that is not empty, which
        // the first branch ensures.
        const Gametype mode = stats.chart.back().mode;
        std::string missed;
        for (const auto& [number, card] : stats.missed) {
            if (!missed.empty())
                missed += translator.text(i18n::tr("daily.list_separator"));
            // Cards count from 0 in the data and from 1 on the page, so card 0 is shown as 1.
            missed += IsDualMode(mode) ? translator.text(i18n::tr("stats.missed_on_card")
                                                             .arg("ball", ballName(number, mode))
                                                             .arg("card", card + 1))
                                       : ballName(number, mode);
        }
        setText(missedText, missed);
    }
    setMessage(bestsText, i18n::tr("stats.bests")
                              .arg("today", stats.todayBest)
                              .arg("all_time", stats.allTimeBest)
                              .arg("streak", stats.dailyStreak));
}

void StatisticsPage::Close() {
    object().setActive(false);
}

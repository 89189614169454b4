/*
 * Takes one set of figures from the records when the page is shown and spreads it over the table,
 * the two charts and the text lines. The charts, the notice and the missed numbers all draw on the
 * same list of recent games, so they agree about whether there is anything to show.
 */
#include "screens/StatisticsPage.h"

#include "core/CellType.h"
#include "platform/engine/Object.h"
#include "records/Statistics.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace {

void setText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
    if (auto* target = text.get())
        target->setText(value);
}

// "B 7" in the letters of `mode`.
std::string ballName(int number, Gametype mode) {
    static constexpr const char* letters = "BINGO";
    // The ball count decides which letter a number belongs to, so the mode must be that of the
    // game the number came from.
    const int top = IsHardMode(mode) ? 75 : 50;
    const auto letter = CellTypeOfNumber(number, top);
    // A number that gets no letter is shown bare.
    return letter ? fmt::format("{} {}", letters[static_cast<int>(*letter)], number) : std::to_string(number);
}

} // namespace

void StatisticsPage::onEnable() {
    const Statistics stats = Statistics::FromStores();
    for (std::size_t mode = 0; mode < 4; ++mode) {
        const Statistics::Mode& figures = stats.modes[mode];
        // Without a game there is no best or average, so those cells show "-"; the counts still
        // show 0.
        const bool played = figures.games > 0;
        // The order here must match the rows of `table`, as cells are paired with rows by index
        // alone.
        const std::array<std::string, TableRows> cells{
            std::to_string(figures.games),
            played ? std::to_string(figures.best) : "-",
            played ? std::to_string(static_cast<long long>(std::lround(figures.average))) : "-",
            std::to_string(figures.patterns),
            std::to_string(figures.blackouts),
            std::to_string(figures.wrongDaubs),
            std::to_string(figures.wrongClaims)};
        for (std::size_t row = 0; row < TableRows; ++row)
            setText(table[row][mode], cells[row]);
    }

    std::vector<float> reactions;
    std::vector<float> totals;
    for (const Statistics::ChartGame& game : stats.chart) {
        // A game without a reaction time keeps its place as NaN; a 0 would pass for an instant
        // reaction.
        reactions.push_back(game.reaction ? static_cast<float>(*game.reaction)
                                          : std::numeric_limits<float>::quiet_NaN());
        // The chart starts at 0, so a total of -50 is drawn as 0.
        totals.push_back(static_cast<float>(std::max(0, game.total)));
    }
    if (auto* chart = reactionChart.get()) {
        // The values go in first, so that the caption below asks for the scale of the new data.
        chart->values = reactions;
        setText(reactionScale, fmt::format("{:.1f} s", chart->scaleTop()));
    }
    if (auto* chart = totalsChart.get()) {
        chart->values = totals;
        setText(totalsScale, fmt::format("{:.0f}", chart->scaleTop()));
    }
    if (auto* notice = emptyNotice.get())
        notice->object().setActive(stats.chart.empty());

    std::string missed;
    // An empty missed list alone could mean no game or a perfect one, so the games are checked
    // first. That also guarantees that `back()` below has an element.
    if (stats.chart.empty()) {
        missed = "No finished game yet";
    } else if (stats.missed.empty()) {
        missed = "Nothing missed in the last game";
    } else {
        const Gametype mode = stats.chart.back().mode;
        for (const auto& [number, card] : stats.missed) {
            if (!missed.empty())
                missed += ", ";
            missed += ballName(number, mode);
            // Cards are stored from 0: number 7 missed on card 0 of a 75-ball dual game reads "B 7
            // (card 1)".
            if (IsDualMode(mode))
                missed += fmt::format(" (card {})", card + 1);
        }
    }
    setText(missedText, missed);
    setText(bestsText, fmt::format("Today's best {} \xC2\xB7 All-time best {} \xC2\xB7 Daily streak {}",
                                   stats.todayBest, stats.allTimeBest, stats.dailyStreak));
}

void StatisticsPage::Close() {
    object().setActive(false);
}

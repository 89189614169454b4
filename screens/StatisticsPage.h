#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Chart.h"
#include "platform/ui/Text.h"

#include <array>
#include <vector>

// The statistics page of the menu: per mode the games played, best and average totals, patterns,
// blackouts, wrong daubs and wrong claims; charts of the reaction time (call to daub) and of the
// totals over the last 50 games; the numbers missed in the last game; the best scores and the
// daily streak. Its figures are worked out from the records each time it is shown.
class StatisticsPage : public engine::Component {
public:
    // Authored with the screen. `table[row][mode]`: rows games, best, average, patterns,
    // blackouts, wrong daubs, wrong claims; modes in `Gametype` order.
    static constexpr std::size_t TableRows = 7;
    std::array<std::array<engine::WeakRef<engine::Text>, 4>, TableRows> table;
    engine::WeakRef<engine::Chart> reactionChart;
    engine::WeakRef<engine::Text> reactionScale; // the top of the reaction chart
    engine::WeakRef<engine::Chart> totalsChart;
    engine::WeakRef<engine::Text> totalsScale;
    // Shown instead of the charts while there is no finished game.
    engine::WeakRef<engine::Text> emptyNotice;
    engine::WeakRef<engine::Text> missedText;
    engine::WeakRef<engine::Text> bestsText;

    void Close();

protected:
    void onEnable() override;
};

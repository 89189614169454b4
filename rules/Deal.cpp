/*
 * Deals a whole game from a seed by drawing everything from one random sequence. The order of the
 * draws is therefore part of the result: moving, adding or dropping one changes what a seed deals.
 */
#include "rules/Deal.h"

#include "rules/DealRandom.h"

#include <cstddef>

int TopBall(Gametype mode) {
    return IsHardMode(mode) ? 75 : 50;
}

int CardCount(Gametype mode) {
    return IsDualMode(mode) ? 2 : 1;
}

DealtGame Deal(Gametype mode, std::uint64_t seed) {
    DealtGame game;
    // An invalid mode gives an empty game.
    if (!IsValidGametype(mode))
        return game;
    DealRandom dealer(seed);
    const int top = TopBall(mode);
    // 15 numbers a letter with 75 balls, 10 with 50; letter 2 then holds 31 to 45 or 21 to 30.
    const int perLetter = top / 5;
    for (int number = 1; number <= top; ++number)
        game.ballOrder.push_back(number);
    dealer.shuffle(game.ballOrder);
    for (int card = 0; card < CardCount(mode); ++card) {
        std::vector<std::vector<int>> pools(5);
        for (int letter = 0; letter < 5; ++letter)
            for (int k = 1; k <= perLetter; ++k)
                pools[static_cast<std::size_t>(letter)].push_back(letter * perLetter + k);
        std::vector<int>& numbers = game.cards.emplace_back();
        for (int cell = 0; cell < CardCells; ++cell) {
            std::vector<int>& pool = pools[static_cast<std::size_t>(cell % 5)];
            const int pick = dealer.range(0, static_cast<int>(pool.size()));
            numbers.push_back(pool[static_cast<std::size_t>(pick)]);
            // Removing the drawn number keeps it from appearing twice on a card. Pools are rebuilt
            // for the next card, so two cards may share numbers.
            pool.erase(pool.begin() + pick);
        }
    }
    return game;
}

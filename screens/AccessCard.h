#pragma once

#include "core/CardHints.h"
#include "core/CellData.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <vector>

// Five discs in the letter colours, B to O, each with its letter on it.
struct LetterDiscs {
    std::array<engine::WeakRef<engine::Image>, 5> discs;
    std::array<engine::WeakRef<engine::Text>, 5> letters;
};

// One card of the game screen as the accessibility components see it: its cells in row-major order
// and the pictures around it. Authored with the screen.
struct AccessCard {
    engine::WeakRef<engine::Object> card;
    std::array<engine::WeakRef<CellData>, 25> cells;      // row-major
    std::array<engine::WeakRef<engine::Image>, 25> glows; // the "one to go" glow behind each cell
    engine::WeakRef<engine::Image> back;                  // the card back behind the card
    LetterDiscs header;                                   // the B-I-N-G-O header
    engine::WeakRef<engine::Object> tabBadge;             // dual cards: the badge on the card's tab

    // The card's numbers and marks as the hints read them; a missing cell reads as marked.
    cardhints::Numbers numbers() const {
        cardhints::Numbers values{};
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (const CellData* cell = cells[i].get())
                values[i / 5][i % 5] = cell->value;
        return values;
    }
    cardhints::Marks marks() const {
        cardhints::Marks marked{};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CellData* cell = cells[i].get();
            marked[i / 5][i % 5] = !cell || cell->occupied;
        }
        return marked;
    }
};

// The game screen's cards: the single card, then dual cards 1 and 2.
using AccessCards = std::vector<AccessCard>;

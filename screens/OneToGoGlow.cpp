/*
 * Compares each card's marks with those last shown and switches glow objects only where the result
 * differs.
 */
#include "screens/OneToGoGlow.h"

#include "screens/AccessOptions.h"

void OneToGoGlow::update() {
    const bool hints = AccessOptions::Current().oneToGo;
    // The empty optional differs from both true and false, so the first frame sets every card's
    // glows.
    const bool switchChanged = hintsShown_ != hints;
    // With the hints off every glow is off and stays so whatever the marks do.
    if (!switchChanged && !hints)
        return;
    hintsShown_ = hints;
    marksShown_.resize(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const cardhints::Marks marked = hints ? cards[i].marks() : cardhints::Marks{};
        if (!switchChanged && marked == marksShown_[i])
            continue;
        marksShown_[i] = marked;
        show(cards[i], hints ? cardhints::OneToGoCells(marked) : cardhints::Marks{});
    }
}

void OneToGoGlow::show(const AccessCard& card, const cardhints::Marks& glowing) {
    for (std::size_t i = 0; i < card.glows.size(); ++i)
        if (engine::Image* glow = card.glows[i].get()) {
            // Glows are listed row by row, five to a row: glow 7 is row 1, column 2.
            const bool shown = glowing[i / 5][i % 5];
            if (glow->object().activeSelf() != shown)
                glow->object().setActive(shown);
        }
}

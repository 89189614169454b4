/*
 * Recomputes each card's hints from its current marks and switches only the glows whose state
 * differs. With hints off the empty marks turn them all off.
 */
#include "screens/OneToGoGlow.h"

#include "platform/store/SettingsStore.h"
#include "screens/AccessOptions.h"

void OneToGoGlow::update() {
    const bool hints = engine::SettingsStore::instance().getInt(AccessOptions::OneToGoKey) == 1;
    for (const AccessCard& card : cards) {
        const cardhints::Marks marked = card.marks();
        const cardhints::Marks glowing = hints ? cardhints::OneToGoCells(marked) : cardhints::Marks{};
        for (std::size_t i = 0; i < card.glows.size(); ++i)
            if (engine::Image* glow = card.glows[i].get()) {
                // The flat list is cut into fives: glow 7 reads glowing[1][2].
                const bool shown = glowing[i / 5][i % 5];
                if (glow->object().activeSelf() != shown)
                    glow->object().setActive(shown);
            }
    }
}

#pragma once

// Applies the player's consent answer, as the consent provider reports it, to what leaves the
// device. Analytics events are uploaded where no consent is needed or the player agreed; they wait
// in the local queue while an answer is still to come, and are dropped after a refusal. The house
// adverts are never personalised, so the answer changes nothing in the advert requests.
void applyConsentAnswer();

#include <functional>

// Asks the player again, as the privacy page does: the consent information is updated and, where
// the region asks for consent, the form is shown. The stored answer stays in force until the new
// one replaces it, so a refusal goes on dropping events and a game killed while the form is up
// keeps it; after an agreement uploads wait until the new answer. The new answer is applied as
// above, then `done` runs (also when no form was needed or one could not be shown).
void askForConsentAgain(std::function<void()> done);

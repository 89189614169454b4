#pragma once

// Applies the player's consent answer, as the consent provider reports it, to what leaves the
// device. Analytics events are uploaded where no consent is needed or the player agreed; they wait
// in the local queue while an answer is still to come, and are dropped after a refusal. The house
// adverts are never personalised, so the answer changes nothing in the advert requests.
void applyConsentAnswer();

#pragma once

#include "platform/consent/ConsentTypes.h"

namespace engine {

// The form that asks the player for consent, loaded from the installed consent provider.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;

    static void load(ConsentFormLoadCompletion done);

    // Shows the form; `onDismissed` runs once the player has made a choice, or with an error when
    // the form could not be shown.
    virtual void show(ConsentFormDismissCompletion onDismissed) = 0;
};

} // namespace engine

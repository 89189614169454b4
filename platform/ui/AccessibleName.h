#pragma once

#include "platform/engine/Component.h"
#include "platform/i18n/Message.h"

namespace engine {

// What a screen reader says for a control that shows no words of its own (an icon, a switch whose
// caption stands beside it): a message of the string table, said in the language in use.
class AccessibleName : public Component {
public:
    i18n::Message name;

    bool needsFrames() const override { return false; }
};

} // namespace engine

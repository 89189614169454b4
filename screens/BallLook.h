#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rules/Gametype.h"

#include <string>

// A called ball's colour-safe look: in colour-safe mode its background takes the colour-safe
// letter colour (its letter shows over its number in every mode, see NumberValues). It sits on the ball after
// its NumberValues, whose start it follows; it has no update of its own: the card look switches the balls on
// the strip when the option changes.
class BallLook : public engine::Component {
public:
    engine::WeakRef<engine::Image> background; // authored: the ball's letter background

    // "B 12": the letter of `number` in `mode`, a space and the number; the number alone when it
    // has no letter there.
    static std::string Caption(int number, Gametype mode);

    // Shows the colour-safe background or the standard one; nothing before the ball's start,
    // which shows the one the options ask for then.
    void ShowColourSafe(bool colourSafe);

protected:
    void start() override;

private:
    render::SpriteRef standardBackground_;
    render::SpriteRef safeBackground_;
};

#pragma once

#include "core/Gametype.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

// A called ball's letter and colour beyond its colour alone: the ball shows its letter with its
// number ("B 12") in every mode, and in colour-safe mode its background takes the colour-safe
// letter colour. It sits on the ball after its NumberValues, whose start it follows.
class BallLook : public engine::Component {
public:
    engine::WeakRef<engine::Text> caption;     // authored: the ball's number text
    engine::WeakRef<engine::Image> background; // authored: the ball's letter background

    // "B 12": the letter of `number` in `mode`, a space and the number; the number alone when it
    // has no letter there.
    static std::string Caption(int number, Gametype mode);

public:
    // It follows the colour-safe switch, which changes only in frames that run anyway.
    bool needsFrames() const override { return false; }

protected:
    void start() override;
    void update() override;

private:
    void applyColours(bool colourSafe);

    render::SpriteRef standardBackground_;
    render::SpriteRef safeBackground_;
    bool colourSafe_ = false;
};

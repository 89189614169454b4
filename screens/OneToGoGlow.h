#pragma once

#include "platform/engine/Component.h"
#include "screens/AccessCard.h"

// While the "one to go" hints are on, a cell that would complete a pattern of its card if daubed
// next glows softly behind its number; marked cells and cells of no nearly complete pattern do not.
// The marks are read once a frame, so the glow follows every daub and every powerup mark.
class OneToGoGlow : public engine::Component {
public:
    AccessCards cards; // authored

public:
    // It follows the marks and the options, which change only in frames that run anyway.
    bool needsFrames() const override { return false; }

protected:
    void update() override;
};

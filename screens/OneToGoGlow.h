#pragma once

#include "core/CardHints.h"
#include "platform/engine/Component.h"
#include "screens/AccessCard.h"

#include <optional>
#include <vector>

// While the "one to go" hints are on, a cell that would complete a pattern of its card if daubed
// next glows softly behind its number; marked cells and cells of no nearly complete pattern do not.
// The marks are read once a frame, so the glow follows every daub and every powerup mark; the
// glowing cells are worked out again only when a card's marks or the switch changed.
class OneToGoGlow : public engine::Component {
public:
    AccessCards cards; // authored

public:
    // It follows the marks and the options, which change only in frames that run anyway.
    bool needsFrames() const override { return false; }

protected:
    void update() override;

private:
    void show(const AccessCard& card, const cardhints::Marks& glowing);

    // The switch and each card's marks the glows were last set for; no switch before the first frame.
    std::optional<bool> hintsShown_;
    std::vector<cardhints::Marks> marksShown_;
};

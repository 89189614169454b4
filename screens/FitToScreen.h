#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

// Keeps a full-screen layer's panels inside the screen and clear of the advert banner's strip at
// its bottom: the layer still covers the whole screen, and what it holds is scaled down, as one,
// and centred in that room, until the panels (its children that take taps: their pictures block
// them) fit the canvas less `margin` on every side. Panels that fit stay as authored. Worked out
// again whenever the canvas changes size.
class FitToScreen : public engine::Component {
public:
    float margin = 20;

    float fittedScale() const { return scale_; }
    // Works the fit out again now: the panels changed their size or place.
    void refit() { fit(); }

protected:
    void onEnable() override;
    void update() override;
    bool needsFrames() const override { return false; }

private:
    void fit();
    engine::Vec2 fittedFor_{0, 0};
    float scale_ = 1;
};

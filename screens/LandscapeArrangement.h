#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"

#include <functional>
#include <limits>
#include <vector>

// Gives a full-screen page a landscape arrangement of its own. A portrait page is taller than a
// landscape screen: there its panel becomes wide and low and its parts, in blocks, stand side by
// side, so that they keep their size instead of being shrunk to the screen's height. While the
// screen is landscape (see ScreenShape) the panel and its parts take their landscape places;
// while it is portrait, the places they were authored with. Laid out again whenever the screen
// changes size, and the page's fit to the screen (FitToScreen, on the same object) worked out
// again after it.
class LandscapeArrangement : public engine::Component {
public:
    // The children of a panel whose centres lie in this part of it (authored units, y up), moved
    // as one: `from` lands at `to`, and the block is scaled by `scale` about it.
    struct Block {
        float top;
        float bottom;
        engine::Vec2 from;
        engine::Vec2 to;
        float scale = 1;
        float left = -std::numeric_limits<float>::max();
        float right = std::numeric_limits<float>::max();
        // Whether its buttons grow to a finger's size; not where they stand too close for it.
        bool growButtons = true;
    };
    // A panel of the page: its landscape place and size, and its blocks. A child in no block stays.
    struct Panel {
        engine::WeakRef<engine::Object> panel;
        engine::Vec2 position;
        engine::Vec2 size;
        std::vector<Block> blocks;
    };
    // The smallest text of a landscape page, in canvas units: 12 pixels on a phone on its side,
    // whose 1080 units are about 390 pixels high. A moved text that would be smaller grows about
    // its centre until it is not.
    static constexpr float smallestText = 34;
    // The smallest button, in canvas units: 48 pixels there. A moved button that would be smaller
    // grows about its centre until it is not: its short sides lengthen.
    static constexpr float smallestTarget = 134;

    std::vector<Panel> panels; // authored; read when the page is first shown
    // What else changes with the shape (a list's columns), told whether the screen is landscape.
    std::function<void(bool landscape)> onArranged;

protected:
    void onEnable() override;
    void update() override;
    bool needsFrames() const override { return false; }

private:
    struct Placement {
        engine::WeakRef<engine::Object> object;
        engine::RectTransform authored;
        engine::Vec2 position;
        engine::Vec2 size{0, 0}; // kept as authored when 0
        float scale = 0;         // the current scale is kept when 0 (a panel's belongs to its pop-in)
    };
    void collect();
    // `object` at `position` in landscape, scaled by `scale` and grown as its text or its button
    // needs where it is drawn at `drawnScale` (its parents' landscape scale times `scale`); returns
    // the growth.
    float place(const engine::Object& object, engine::Vec2 position, float scale, float drawnScale,
                bool growButtons);
    // The texts (and buttons, when `growButtons`) below `object`, drawn at `scale`, that need to grow.
    void collectGrowth(const engine::Object& object, float scale, bool growButtons);
    void arrange();

    std::vector<Placement> placements_;
    bool collected_ = false;
    engine::Vec2 arrangedFor_{0, 0};
};

#include "promo/FitInsideParent.h"

#include "platform/engine/Object.h"
#include "platform/ui/HorizontalLayoutGroup.h"

#include <algorithm>

float FitInsideParent::ScaleToFit(engine::Vec2 size, engine::Vec2 room) {
    float scale = 1;
    if (size.x > 0)
        scale = std::min(scale, std::max(room.x, 0.0f) / size.x);
    if (size.y > 0)
        scale = std::min(scale, std::max(room.y, 0.0f) / size.y);
    return scale;
}

void FitInsideParent::update() {
    engine::Object* parent = object().parent();
    if (!parent)
        return;
    // A row laid out by its children is measured as it is about to be drawn, not as it was last
    // drawn: entries that arrived since must not spill over for a frame (or, headless, until the
    // next screenshot).
    if (auto* layout = object().getComponent<engine::HorizontalLayoutGroup>(); layout && layout->enabled())
        layout->rebuildLayout();
    const float scale = ScaleToFit(object().size(), parent->size());
    object().setLocalScale({scale, scale, 1});
}

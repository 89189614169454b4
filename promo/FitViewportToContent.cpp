/*
 * Lays the content out first, then gives the viewport its width, capped and never negative,
 * leaving the height alone.
 */
#include "promo/FitViewportToContent.h"

#include "platform/engine/Object.h"
#include "platform/ui/HorizontalLayoutGroup.h"

#include <algorithm>

void FitViewportToContent::update() {
    engine::Object* view = viewport.get();
    engine::Object* row = content.get();
    if (!view || !row)
        return;
    if (auto* layout = row->getComponent<engine::HorizontalLayoutGroup>(); layout && layout->enabled())
        layout->rebuildLayout();
    // `size()` leaves out the object's own scale: 400 at 0.5 takes 200.
    const float width = std::min(row->size().x * row->localScale().x, maxWidth);
    view->setSize({std::max(width, 0.0f), view->size().y});
}

#include "promo/FitViewportToContent.h"

#include "platform/engine/Object.h"

#include <algorithm>

void FitViewportToContent::update() {
    const engine::Object* row = content.get();
    if (!row)
        return;
    const float width = std::min(row->size().x * row->localScale().x, maxWidth);
    object().setSize({std::max(width, 0.0f), object().size().y});
}

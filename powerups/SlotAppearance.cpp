/*
 * Gives the slots of both panels their look from a column: a background sprite chosen by number,
 * or a tint.
 */
#include "powerups/SlotAppearance.h"

#include "core/GameMode.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

std::optional<cellType> ApplySlotBackground(int value, engine::Image* background,
                                            const std::vector<render::SpriteRef>& backgrounds) {
    const std::optional<cellType> column = CellTypeOfNumber(value, GameMode::current);
    if (!column)
        return std::nullopt;
    // The column's enum value is the index, so the sprites must follow the enum's order. A list
    // that is too short keeps the old sprite, but the column is still returned.
    const auto index = static_cast<std::size_t>(*column);
    if (background && index < backgrounds.size())
        background->setSprite(backgrounds[index]);
    return column;
}

void TintSlotByColumn(engine::Object& slot, cellType column) {
    if (slot.childCount() == 0)
        return;
    auto* image = slot.child(0).getComponent<engine::Image>();
    const auto tint = CellTypeTint(column);
    if (image && tint)
        image->setColor(*tint);
}

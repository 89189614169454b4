/*
 * Keeps the mode tiles in step with the shared game mode. The mode's numeric value serves as the
 * index into both lists, so their order must match the enum.
 */
#include "screens/ModePicker.h"

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "screens/MenuScript.h"

void ModePicker::onEnable() {
    MarkCurrent();
}

void ModePicker::SelectMode(Gametype mode) {
    MenuScript::myGameType = mode;
    MarkCurrent();
}

// Each list has its own bound, so their lengths may differ.
void ModePicker::MarkCurrent() {
    const auto current = static_cast<std::size_t>(MenuScript::myGameType);
    for (std::size_t i = 0; i < modeTiles.size(); ++i)
        if (auto* tile = modeTiles[i].get())
            tile->setSprite(i == current ? selectedTileSprite : tileSprite);
    for (std::size_t i = 0; i < selectedMarks.size(); ++i)
        if (engine::Object* mark = selectedMarks[i].get())
            mark->setActive(i == current);
}

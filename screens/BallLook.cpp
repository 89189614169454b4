#include "screens/BallLook.h"

#include "core/CellType.h"
#include "core/NumberValues.h"
#include "platform/render/SpriteLibrary.h"
#include "screens/AccessOptions.h"
#include "screens/AccessPalette.h"
#include "screens/MenuScript.h"

#include <fmt/format.h>

std::string BallLook::Caption(int number, Gametype mode) {
    constexpr std::string_view letters = "BINGO";
    const auto letter = CellTypeOfNumber(number, mode);
    if (!letter)
        return std::to_string(number);
    return fmt::format("{} {}", letters[static_cast<std::size_t>(*letter)], number);
}

void BallLook::start() {
    const NumberValues* values = object().getComponent<NumberValues>();
    const int number = values ? values->value : 0;
    const Gametype mode = MenuScript::myGameType;
    if (engine::Text* text = caption.get())
        text->setText(Caption(number, mode));
    if (engine::Image* picture = background.get())
        standardBackground_ = picture->sprite;
    if (const auto letter = CellTypeOfNumber(number, mode))
        safeBackground_ =
            render::SpriteLibrary::get(accesspalette::colourSafeBalls[static_cast<std::size_t>(*letter)]);
    colourSafe_ = AccessOptions::Current().colourSafe;
    applyColours(colourSafe_);
}

void BallLook::update() {
    // Looked at once a frame by every ball on the strip: read from the store only after a change.
    const bool colourSafe = AccessOptions::Current().colourSafe;
    if (colourSafe != colourSafe_) {
        colourSafe_ = colourSafe;
        applyColours(colourSafe);
    }
}

void BallLook::applyColours(bool colourSafe) {
    engine::Image* picture = background.get();
    if (!picture || !safeBackground_)
        return;
    picture->setSprite(colourSafe ? safeBackground_ : standardBackground_);
}

/*
 * Gives a called ball two backgrounds and switches between them. start records the authored sprite
 * and looks up the colour-safe one by the number's letter, and ShowColourSafe then only picks
 * between the two.
 */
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
    if (engine::Image* picture = background.get())
        standardBackground_ = picture->sprite;
    // A number with no letter in this mode leaves safeBackground_ empty, and ShowColourSafe then
    // keeps the authored picture.
    if (const auto letter = CellTypeOfNumber(number, mode))
        safeBackground_ =
            render::SpriteLibrary::get(accesspalette::colourSafeBalls[static_cast<std::size_t>(*letter)]);
    // Has to come last, since it needs both sprites recorded above.
    ShowColourSafe(AccessOptions::Current().colourSafe);
}

void BallLook::ShowColourSafe(bool colourSafe) {
    engine::Image* picture = background.get();
    if (!picture || !safeBackground_)
        return;
    picture->setSprite(colourSafe ? safeBackground_ : standardBackground_);
}

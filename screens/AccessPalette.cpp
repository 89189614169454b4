#include "screens/AccessPalette.h"

#include <algorithm>
#include <cmath>

namespace accesspalette {

namespace {

double linear(float channel) {
    const double c = channel;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

engine::Color times(engine::Color colour, engine::Color tint) {
    return {colour.r * tint.r, colour.g * tint.g, colour.b * tint.b, colour.a};
}

} // namespace

engine::Color LetterColour(int letter, bool colourSafe) {
    const auto index = static_cast<std::size_t>(std::clamp(letter, 0, 4));
    return colourSafe ? colourSafeLetters[index] : standardLetters[index];
}

engine::Color LetterInk(engine::Color letterColour) {
    return ContrastRatio(black, letterColour) >= ContrastRatio(white, letterColour) ? black : white;
}

double RelativeLuminance(engine::Color colour) {
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double ContrastRatio(engine::Color first, engine::Color second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::array<ContrastPair, 9> HighContrastPairs() {
    // The lightest stop of the daub mark's gradient, darkened as it is drawn in high contrast.
    const engine::Color daubLightest = times(engine::Color::hex(0xFF5FC4), highContrastDaubTint);
    // The darkest colour of the plain cell picture and of the clock's pill.
    const engine::Color cellDarkest = engine::Color::hex(0xF1F0EA);
    const engine::Color pillDarkest = engine::Color::hex(0xF3EAD6);
    // The lightest letter colour of either palette that takes black letters, and the darkest that
    // takes white ones.
    return {{
        {"card number on a cell", highContrastNumber, cellDarkest},
        // The dark card face keeps white numbers; its lightest colour.
        {"card number on the dark card face", white, engine::Color::hex(0x4A3A86)},
        {"daubed number on its daub mark", highContrastDaubedNumber, daubLightest},
        {"clock on its pill", highContrastClock, pillDarkest},
        // Drawn in ink in every look: the score on its pill and a ball's caption on the ball's face.
        {"score on its pill", engine::Color::hex(0x1D2B53), pillDarkest},
        {"ball caption on the ball's face", engine::Color::hex(0x1D2B53), engine::Color::hex(0xE4E9F2)},
        {"colour-safe header letter G", LetterInk(colourSafeLetters[3]), colourSafeLetters[3]},
        {"colour-safe header letter I", LetterInk(colourSafeLetters[1]), colourSafeLetters[1]},
        {"standard header letter G", LetterInk(standardLetters[3]), standardLetters[3]},
    }};
}

} // namespace accesspalette

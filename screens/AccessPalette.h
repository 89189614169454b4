#pragma once

#include "platform/engine/Geometry.h"

#include <array>
#include <string_view>

// The colours and pictures that the accessibility options and the unlockable card looks draw with.
namespace accesspalette {

// The five letter colours, B to O, in colour-safe mode: sky blue, vermillion, yellow, grey and navy,
// chosen to stay apart under protanopia, deuteranopia and tritanopia.
inline constexpr std::array<engine::Color, 5> colourSafeLetters{
    engine::Color::hex(0x56B4E9), engine::Color::hex(0xD55E00), engine::Color::hex(0xF0E442),
    engine::Color::hex(0x8A8F98), engine::Color::hex(0x1D2B53)};

// The ball backgrounds of colour-safe mode, B to O, in the colours above.
inline constexpr std::array<std::string_view, 5> colourSafeBalls{"ball_safe_b", "ball_safe_i", "ball_safe_n",
                                                                 "ball_safe_g", "ball_safe_o"};

// The standard letter colours of the card header: blue, red, green, grey, black.
inline constexpr std::array<engine::Color, 5> standardLetters{
    engine::Color{0, 0, 1, 1}, engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1},
    engine::Color{0.5f, 0.5f, 0.5f, 1}, engine::Color{0, 0, 0, 1}};

inline constexpr engine::Color black = engine::Color::hex(0x000000);
inline constexpr engine::Color white = engine::Color::hex(0xFFFFFF);

// The letter colour of `letter` (0 B … 4 O) on the card header.
engine::Color LetterColour(int letter, bool colourSafe);
// The colour of a letter drawn on its letter colour: black or white, whichever reads better.
engine::Color LetterInk(engine::Color letterColour);

// WCAG 2 relative luminance of an sRGB colour, and the contrast ratio of two colours (1 to 21).
double RelativeLuminance(engine::Color colour);
double ContrastRatio(engine::Color first, engine::Color second);

// One text or mark of the high-contrast set and the colour behind it. Where a picture lies behind,
// `background` is its lightest colour (for dark text: its darkest), the worst case for reading.
struct ContrastPair {
    std::string_view what;
    engine::Color foreground;
    engine::Color background;
};

// The daub mark is drawn darkened by this tint in high contrast, so that the white number on it reads.
inline constexpr engine::Color highContrastDaubTint{0.5f, 0.5f, 0.5f, 1};
inline constexpr engine::Color highContrastNumber = black;
inline constexpr engine::Color highContrastDaubedNumber = white;
inline constexpr engine::Color highContrastClock = black;

// Every pair the high-contrast look draws.
std::array<ContrastPair, 9> HighContrastPairs();

// A card face: the cell picture and the colours of its number before and after a daub.
struct CardFace {
    std::string_view cellSprite;
    engine::Color number;
    engine::Color daubedNumber;
};

// Face 0 is the standard one; face n is the unlockable card face n - 1.
inline constexpr std::array<CardFace, 5> cardFaces{{
    {"cell", engine::Color::hex(0x1D2B53), white},
    {"cell_face_0", engine::Color::hex(0x1D2B53), white},
    {"cell_face_1", engine::Color::hex(0x1D2B53), white},
    {"cell_face_2", engine::Color::hex(0x1D2B53), white},
    {"cell_face_3", engine::Color::hex(0xFFFFFF), white},
}};

// Back 0 is none (the card's own panel only); back n is the unlockable card back n - 1.
inline constexpr std::array<std::string_view, 4> cardBacks{"", "card_back_0", "card_back_1", "card_back_2"};

} // namespace accesspalette

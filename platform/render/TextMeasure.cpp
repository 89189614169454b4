/*
 * Predicts the line count and size of text without drawing it. The text is split at newlines and
 * each paragraph is filled word by word against the wrap width; all paragraphs add to one shared
 * extent, which keeps the widest line and the sum of lines. The height follows at the end from
 * that sum and the font's line skip.
 */
#include "platform/render/TextMeasure.h"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <string>

namespace render {

namespace {

int widthOf(TTF_Font* font, const std::string& text) {
    int width = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, nullptr) != 0)
        return 0;
    return width;
}

// One paragraph (no newline in it): its lines' count and widest line.
void measureParagraph(TTF_Font* font, std::string_view paragraph, int wrapWidth, TextExtent& extent) {
    if (wrapWidth <= 0) {
        extent.width = std::max(extent.width, static_cast<float>(widthOf(font, std::string(paragraph))));
        ++extent.lines;
        return;
    }
    // With words 40 wide, a space of 10 and a wrap width of 100, "aa bb cc" closes "aa bb" at 90,
    // since 140 is too wide, and leaves "cc": two lines, width 90.
    std::string line;
    int lineWidth = 0;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string_view::npos)
            end = paragraph.size();
        const std::string word(paragraph.substr(start, end - start));
        start = end + 1;
        if (word.empty() && end < paragraph.size())
            continue;
        const int wordWidth = widthOf(font, word);
        if (wordWidth > wrapWidth)
            extent.brokenWord = true;
        const std::string longer = line.empty() ? word : line + " " + word;
        const int longerWidth = widthOf(font, longer);
        if (line.empty() || longerWidth <= wrapWidth) {
            line = longer;
            lineWidth = longerWidth;
        } else {
            // A lone word may be wider than the wrap width, but it is broken there, so it counts
            // as no wider.
            extent.width = std::max(extent.width, static_cast<float>(std::min(lineWidth, wrapWidth)));
            ++extent.lines;
            line = word;
            lineWidth = wordWidth;
        }
    }
    extent.width = std::max(extent.width, static_cast<float>(std::min(lineWidth, wrapWidth)));
    ++extent.lines;
}

} // namespace

TextExtent measureWithFont(TTF_Font* font, std::string_view text, int wrapWidth) {
    TextExtent extent;
    if (!font)
        return extent;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        measureParagraph(font, text.substr(start, end == std::string_view::npos ? end : end - start),
                         wrapWidth, extent);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    extent.height = static_cast<float>(extent.lines * TTF_FontLineSkip(font));
    return extent;
}

} // namespace render

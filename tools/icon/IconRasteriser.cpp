// Writes an SVG picture as a square PNG of the given size: the browser build's home-screen icons.
// Usage: bingo_icon_rasteriser ICON.svg SIZE OUT.png
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <charconv>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    int size = 0;
    const std::string_view sizeText = argc == 4 ? argv[2] : "";
    const auto parsed = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (argc != 4 || parsed.ec != std::errc{} || size < 16 || size > 4096) {
        std::fprintf(stderr, "usage: %s ICON.svg SIZE(16-4096) OUT.png\n", argv[0]);
        return 2;
    }
    SDL_RWops* source = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* picture = source ? IMG_LoadSizedSVG_RW(source, size, size) : nullptr;
    if (source)
        SDL_RWclose(source);
    if (!picture || IMG_SavePNG(picture, argv[3]) != 0) {
        std::fprintf(stderr, "%s: cannot make %s from %s: %s\n", argv[0], argv[3], argv[1], IMG_GetError());
        SDL_FreeSurface(picture);
        return 1;
    }
    SDL_FreeSurface(picture);
    return 0;
}

#pragma once

// The floor the engine is measured against: a bare SDL2 program drawing 300 sprites and 60
// cached texts headless on the software renderer at 540x960, with nothing of the engine. Both
// benchmark programs draw it in the same run as their own figures.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace floor_scene {

inline constexpr int width = 540;
inline constexpr int height = 960;
inline constexpr int spriteCount = 300;
inline constexpr int textCount = 60;
inline const char* spriteName = "demo_ball";
inline const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Where sprite i and text i stand, in pixels of the 540x960 frame, the same for both programs.
inline SDL_FRect spritePlace(int i) {
    return {static_cast<float>((i * 37) % (width - 40)), static_cast<float>((i * 53) % (height - 40)), 40,
            40};
}
inline SDL_FRect textPlace(int i) {
    return {static_cast<float>((i % 4) * 130 + 5), static_cast<float>((i / 4) * 62 + 10), 120, 40};
}

// Where the bare program draws: a surface in memory, or a window with SDL's software renderer
// presenting without OpenGL (the cheapest way to a window on a machine without a GPU).
enum class Output { Offscreen, Window };

// The bare SDL2 program.
class BareScene {
public:
    explicit BareScene(Output output = Output::Offscreen) {
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
        if (output == Output::Window) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            window_ =
                SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
            renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        } else {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
        }
        if (!renderer_)
            return;
        std::string path = std::string(ASSET_DIR) + "/sprites/" + spriteName + ".svg";
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface* picture = file ? IMG_LoadSizedSVG_RW(file, 40, 40) : nullptr;
        if (file)
            SDL_RWclose(file);
        if (picture) {
            sprite_ = SDL_CreateTextureFromSurface(renderer_, picture);
            SDL_FreeSurface(picture);
        }
        font_ = TTF_OpenFont(fontPath, 28);
        for (int i = 0; i < textCount && font_; ++i) {
            std::string label = fmt::format("Ball {}", i + 1);
            SDL_Surface* rendered =
                TTF_RenderUTF8_Blended(font_, label.c_str(), SDL_Color{255, 255, 255, 255});
            texts_.push_back(SDL_CreateTextureFromSurface(renderer_, rendered));
            SDL_FreeSurface(rendered);
        }
    }
    ~BareScene() {
        for (SDL_Texture* text : texts_)
            SDL_DestroyTexture(text);
        if (sprite_)
            SDL_DestroyTexture(sprite_);
        if (font_)
            TTF_CloseFont(font_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (surface_)
            SDL_FreeSurface(surface_);
        if (window_)
            SDL_DestroyWindow(window_);
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }

    bool ready() const { return sprite_ && font_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }

    // Handles the window's pending events; false once it was asked to close.
    bool pollEvents() {
        SDL_Event event;
        bool open = true;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                open = false;
        return open;
    }

    void frame() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (int i = 0; i < spriteCount; ++i) {
            SDL_FRect place = spritePlace(i);
            SDL_RenderCopyF(renderer_, sprite_, nullptr, &place);
        }
        for (int i = 0; i < textCount; ++i) {
            int w = 0;
            int h = 0;
            SDL_QueryTexture(texts_[i], nullptr, nullptr, &w, &h);
            SDL_FRect place = textPlace(i);
            SDL_FRect box{place.x, place.y, static_cast<float>(w), static_cast<float>(h)};
            SDL_SetTextureColorMod(texts_[i], 0, 0, 0);
            SDL_RenderCopyF(renderer_, texts_[i], nullptr, &box);
        }
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* sprite_ = nullptr;
    TTF_Font* font_ = nullptr;
    std::vector<SDL_Texture*> texts_;
};

} // namespace floor_scene

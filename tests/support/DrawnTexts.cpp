/*
 * Renders the scene into a painter that records texts instead of drawing them, so that layout
 * tests can ask where a text lies, whether its clip hides part of it and how far it is from its
 * neighbours. The renderer calls the painter for clips and texts in drawing order; each text is
 * measured with SDL_ttf and stored with the clip in force at that moment. The recorder lives for
 * one rendering, and its list is handed to the caller.
 */
#include "tests/support/DrawnTexts.h"

#include "platform/render/SceneRenderer.h"
#include "platform/render/TextMeasure.h"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace testsupport {

namespace {

constexpr const char* regularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

int rounded(float value) {
    return static_cast<int>(std::lround(value));
}

// Rectangles that do not meet give zero size, not a negative one: spans 0..10 and 20..30 along x
// give left 20, right 10 and so width 0.
render::PixelRect intersection(const render::PixelRect& a, const render::PixelRect& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

// Records texts instead of drawing anything; measures each as the SDL painter lays it out: the
// glyphs rendered (wrapped at the box's width less the outline on both sides when the style
// wraps), aligned in the box, and the
// outline's rim, rendered at the wrap width grown by the outline on both sides, centred on them.
class TextRecorder final : public render::Painter {
public:
    TextRecorder() {
        // SDL_ttf is started here only when nobody has started it yet, and `ownsTtf_` remembers
        // that, so the destructor does not shut it down under another user.
        if (TTF_WasInit() == 0) {
            if (TTF_Init() != 0)
                throw std::runtime_error(TTF_GetError());
            ownsTtf_ = true;
        }
    }
    ~TextRecorder() override {
        // The fonts must be closed while SDL_ttf is still running; left to the member's own
        // destruction, they would be closed after `TTF_Quit`.
        fonts_.clear();
        if (ownsTtf_)
            TTF_Quit();
    }
    TextRecorder(const TextRecorder&) = delete;
    TextRecorder& operator=(const TextRecorder&) = delete;

    std::vector<DrawnText> texts;

    void clear(engine::Color) override {}
    void pushClip(render::PixelRect area) override {
        // Stores the clip already cut by the enclosing ones, so the top of the stack alone is the
        // area in force.
        if (!clips_.empty())
            area = intersection(clips_.back(), area);
        clips_.push_back(area);
    }
    void popClip() override {
        if (!clips_.empty())
            clips_.pop_back();
    }
    void fillRect(render::PixelRect, engine::Color) override {}
    void drawSprite(const render::Sprite&, render::PixelRect, engine::Color, const render::Fill&) override {}
    void drawPicture(const render::Picture&, render::PixelRect, engine::Rect, engine::Color) override {}

    void drawText(const std::string& text, render::PixelRect box, const render::TextStyle& style) override {
        if (text.empty() || style.color.a <= 0)
            return;
        const int pixelSize = std::max(1, rounded(style.pixelSize));
        const int outline = std::max(0, rounded(style.outlinePixels));
        // 0 stands for no wrapping, so a wrapping text gets at least 1 even in a box narrower than
        // its outline. A box 200 wide with an outline of 3 wraps the glyphs at 194 and the rim
        // below at 194 + 6 = 200.
        const int wrapWidth = style.wrap ? std::max(1, rounded(box.width) - 2 * outline) : 0;
        const auto [width, height] = measure(text, style, pixelSize, wrapWidth, 0);
        const float horizontal = style.horizontal == render::HorizontalAlign::Left     ? 0.0f
                                 : style.horizontal == render::HorizontalAlign::Center ? 0.5f
                                                                                       : 1.0f;
        const float vertical = style.vertical == render::VerticalAlign::Top      ? 0.0f
                               : style.vertical == render::VerticalAlign::Middle ? 0.5f
                                                                                 : 1.0f;
        // The free space is shared out by the alignment factor: a text 80 wide, centred in a box
        // 200 wide at x = 10, starts at 10 + 120 * 0.5 = 70. A text larger than its box has
        // negative free space and sticks out.
        const float left =
            static_cast<float>(rounded(box.x + (box.width - static_cast<float>(width)) * horizontal));
        const float top =
            static_cast<float>(rounded(box.y + (box.height - static_cast<float>(height)) * vertical));
        render::PixelRect area{left, top, static_cast<float>(width), static_cast<float>(height)};
        if (outline > 0 && style.outlineColor.a > 0) {
            const auto [rimWidth, rimHeight] =
                measure(text, style, pixelSize, wrapWidth ? wrapWidth + 2 * outline : 0, outline);
            // The rim shares the glyphs' centre: with glyphs 80 wide and a rim of 86 it starts 3
            // pixels further left. The recorded area becomes the union of both.
            const float x = left + static_cast<float>(width - rimWidth) / 2;
            const float y = top + static_cast<float>(height - rimHeight) / 2;
            // The far edges are worked out before `area.x` and `area.y` move, because they need
            // the old origin.
            const float right = std::max(area.x + area.width, x + static_cast<float>(rimWidth));
            const float bottom = std::max(area.y + area.height, y + static_cast<float>(rimHeight));
            area.x = std::min(area.x, x);
            area.y = std::min(area.y, y);
            area.width = right - area.x;
            area.height = bottom - area.y;
        }
        // Without wrapping there is no width to break a word at. The check uses the plain glyphs
        // at their own wrap width, not the rim.
        const bool brokenWord =
            wrapWidth > 0 &&
            render::measureWithFont(font(pixelSize, style.bold, 0), text, wrapWidth).brokenWord;
        texts.push_back({text, area, static_cast<float>(pixelSize), box, brokenWord,
                         clips_.empty() ? render::PixelRect{} : clips_.back(), !clips_.empty()});
    }

    std::optional<render::TextExtent> measureText(const std::string& text, int pixelSize, bool bold,
                                                  int wrapWidth) override {
        return render::measureWithFont(font(std::max(1, pixelSize), bold, 0), text, wrapWidth);
    }

private:
    struct FontCloser {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };

    // Renders the text for its size alone; the surface is freed at once and its colour does not
    // matter.
    std::pair<int, int> measure(const std::string& text, const render::TextStyle& style, int pixelSize,
                                int wrapWidth, int outline) {
        TTF_Font* face = font(pixelSize, style.bold, outline);
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
            face, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
        if (!surface)
            throw std::runtime_error(TTF_GetError());
        const std::pair<int, int> size{surface->w, surface->h};
        SDL_FreeSurface(surface);
        return size;
    }

    TTF_Font* font(int pixelSize, bool bold, int outline) {
        // The outline is a setting of the opened font, so it is part of the key: glyphs and rim
        // get separate fonts, and neither changes the other's setting. The recorder keeps
        // ownership of the returned pointer.
        const auto key = std::make_tuple(pixelSize, bold, outline);
        auto found = fonts_.find(key);
        if (found == fonts_.end()) {
            TTF_Font* opened = TTF_OpenFont(bold ? boldFontPath : regularFontPath, pixelSize);
            if (!opened)
                throw std::runtime_error(TTF_GetError());
            TTF_SetFontOutline(opened, outline);
            found = fonts_.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(opened)).first;
        }
        return found->second.get();
    }

    std::vector<render::PixelRect> clips_;
    bool ownsTtf_ = false;
    std::map<std::tuple<int, bool, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
};

} // namespace

std::vector<DrawnText> drawnTexts(engine::Engine& engine) {
    TextRecorder recorder;
    render::SceneRenderer::render(engine, recorder);
    // A member of a local is not moved by a plain return, hence the explicit move.
    return std::move(recorder.texts);
}

// The result refers into `texts`, so the vector must outlive it; a list returned by `drawnTexts`
// has to be kept in a variable first.
const DrawnText& drawnText(const std::vector<DrawnText>& texts, std::string_view text) {
    const auto found = std::find_if(texts.begin(), texts.end(),
                                    [text](const DrawnText& drawn) { return drawn.text == text; });
    if (found == texts.end())
        throw std::runtime_error("no text \"" + std::string(text) + "\" is drawn");
    return *found;
}

render::PixelRect visiblePart(const DrawnText& drawn) {
    return drawn.clipped ? intersection(drawn.area, drawn.clip) : drawn.area;
}

// Spans 0..10 and 15..20 give 15 - 10 = 5; spans 0..10 and 6..20 give 6 - 10 = -4, an overlap of
// 4.
float horizontalGap(const render::PixelRect& a, const render::PixelRect& b) {
    return std::max(a.x, b.x) - std::min(a.x + a.width, b.x + b.width);
}

float verticalGap(const render::PixelRect& a, const render::PixelRect& b) {
    return std::max(a.y, b.y) - std::min(a.y + a.height, b.y + b.height);
}

} // namespace testsupport

#pragma once

#include "platform/render/Painter.h"
#include "platform/render/RasterFile.h"
#include "platform/system/MappedFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace render {

class HeldFrame;

// The painter of the SDL backend, drawing with an SDL renderer in the pixels of its viewport.
//
// Solid rectangles are plain fills; everything else becomes a cached texture: SVG sprites rasterised at the
// exact pixel size they are drawn at, so that a copy is 1:1 (while a sprite's size changes from frame
// to frame, as under a scale tween, at half-octave steps instead, so that a tween rasterises a handful
// of times, not every frame; a step and a size at rest that make the same raster share one texture),
// PNG sprites and pictures once, texts once per text and style (the sizes a scaling text passes
// go once passed, as a sprite's steps do). Textures
// without a transparent pixel are copied without blending. The cache is bound by a byte size (and a
// count), applied at the start of each frame (so no texture drawn in a frame goes before the frame
// ends): the least recently drawn textures go first, and any not drawn for a few seconds of frames.
// Above a smaller budget, a texture not drawn in the last couple of frames goes at once, even within a
// frame (a screen that opens over another does not hold both), while what the screen draws now stays:
// a steady screen is never rasterised again. A picture's texture also goes once the picture itself is
// gone. TTF must be initialised while the painter lives.
//
// The clear a frame starts with is put off until the first draw, and skipped when that draw is an
// opaque copy over the whole viewport (a full-screen background).
class SdlPainter final : public Painter {
public:
    struct CacheLimits {
        std::size_t textures = 512;
        std::size_t bytes = std::size_t{16} << 20;
        // Above this many bytes, the textures not drawn in the last `recentFrames` frames go as soon
        // as the cache passes it, so that what a window holds is near what it shows.
        // 6 MB holds every screen's own textures (the game over its background, cards and
        // panel is the largest, about 5.5 MB).
        std::size_t budgetBytes = std::size_t{6} << 20;
        std::uint64_t recentFrames = 2;
        // A texture not drawn for this many frames goes even within the other bounds, so that the
        // cache holds what the screens show now rather than every size a tween ever passed.
        std::uint64_t idleFrames = 300;

        // These limits for an output of `width` x `height` pixels: the byte bounds are set for
        // 540x960 and grow with the output's area past it, as every texture of a screen does (a
        // phone's page at 3 pixels a point has 5.7 times the pixels; under the unscaled bounds
        // its game screen's textures went and were rasterised again every frame).
        CacheLimits forOutput(int width, int height) const;
    };

    // SVG sprites are never rasterised larger than this on a side.
    static constexpr int maxRasterSide = 2048;

    // A folder of SVGs rasterised ahead of time ("ball_b-<digest>@80x80.raster") and of texts rendered ahead
    // of time ("text-<digest>.raster", named by the font, size, weight, outline, wrap, alignment and
    // words), read instead of rasterising when one is there and is newer than its SVG or font.
    // With `write`, every SVG this painter rasterises at an exact size and every text it renders
    // is written there (the build fills it so that the first frame of each screen reads pictures
    // instead of rasterising them). By default the build's
    // generated rasters folder, read only; <prefix>WRITE_RASTER_CACHE=1 in the environment
    // (the app identity's prefix) writes.
    static void setRasterCache(std::filesystem::path folder, bool write);

    explicit SdlPainter(SDL_Renderer* renderer, CacheLimits limits);
    explicit SdlPainter(SDL_Renderer* renderer) : SdlPainter(renderer, CacheLimits{}) {}
    ~SdlPainter() override;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Starts a frame: the clip stack is emptied, the textures of pictures that died are dropped
    // and the cache is brought back within its limits. With `clearTo`, the viewport is cleared to
    // that colour before anything else is drawn (unless an opaque copy covers all of it first).
    void beginFrame(std::optional<engine::Color> clearTo = std::nullopt);
    // Carries out a clear still put off: call before reading or presenting the frame.
    void finishFrame();
    // Forgets every cached texture (and every failure to make one), for a renderer that lost its
    // textures.
    void dropTextures();

    // One SDL call of a frame as drawn, for replaying the frame with SDL alone (a benchmark's
    // floor). The textures are the painter's own: valid while they stay cached.
    struct RecordedCall {
        enum class Kind { Fill, Copy, Geometry, Clip };
        Kind kind = Kind::Fill;
        SDL_Texture* texture = nullptr;
        SDL_Rect source{};
        SDL_Rect target{}; // for a clip, the clip rectangle (an empty one: no clip)
        SDL_Color color{};
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        // Which texture `texture` was when the call was made: a texture made later may be given
        // the address of one that went.
        std::uint64_t textureSerial = 0;
    };
    // Appends every SDL call the painter makes to `calls` from now on (none: stops).
    void recordCalls(std::vector<RecordedCall>* calls) { recorded_ = calls; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Makes the calls again, with SDL only.
    static void replay(SDL_Renderer* renderer, const std::vector<RecordedCall>& calls);
    static void makeCall(SDL_Renderer* renderer, const RecordedCall& call);

    // For an output that keeps its pixels from one present to the next: a frame's SDL calls are
    // held until `finishFrame`, which makes them only where the picture changed since the frame
    // before (see HeldFrame). Off by default.
    void setPartialRedraw(bool on);
    // The next frame draws the whole viewport (the output lost what it showed).
    void redrawWhole();
    // The rectangles the last finished frame drew again, with partial redraw on: the whole
    // viewport, a few parts of it, or none.
    const std::vector<SDL_Rect>& lastDamage() const;

    // Takes effect as the next frame begins.
    void setLimits(CacheLimits limits) { limits_ = limits; }
    const CacheLimits& limits() const { return limits_; }
    std::size_t cachedTextureCount() const { return textures_.size(); }
    std::size_t cachedTextureBytes() const { return cachedBytes_; }

    void clear(engine::Color color) override;
    void pushClip(PixelRect area) override;
    void popClip() override;
    void fillRect(PixelRect area, engine::Color color) override;
    void drawSprite(const Sprite& sprite, PixelRect area, engine::Color tint, const Fill& fill) override;
    void drawPicture(const Picture& picture, PixelRect area, engine::Rect uv, engine::Color tint) override;
    void drawText(const std::string& text, PixelRect box, const TextStyle& style) override;
    std::optional<TextExtent> measureText(const std::string& text, int pixelSize, bool bold,
                                          int wrapWidth) override;

private:
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    struct FontCloser {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

    struct CachedTexture {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        std::size_t bytes = 0;
        bool opaque = false;         // no pixel with alpha below 255
        std::uint64_t lastDrawn = 0; // the painter frame it was last drawn in
        // Set for a picture's texture: it is dropped once the picture is gone.
        std::weak_ptr<const Picture> picture;
        bool tracksPicture = false;
        // For an SVG raster as SDL_image made it (not stretched afterwards): the size it was asked
        // for, which alone decides its pixels. None for any other texture.
        std::pair<int, int> rasterRequest{0, 0};
        // Read from the raster cache's file of its size (and so the same pixels as any texture
        // read from that file).
        bool fromRasterFile = false;
        // Unique to this texture among all the painter made (see `RecordedCall::textureSerial`).
        std::uint64_t serial = 0;
        // A texture of a size on the move (a sprite's half-octave step, or a text at a size it
        // passes while it scales): it goes once the move has passed it (not drawn in the last
        // `recentFrames` frames), whatever the budget.
        bool step = false;
        // A text keeps only its ink, the rows and columns with a visible pixel: the texture is
        // the part of the rendered `layoutWidth` by `layoutHeight` picture at (inkLeft, inkTop).
        // Other textures are their whole picture.
        int layoutWidth = 0;
        int layoutHeight = 0;
        int inkLeft = 0;
        int inkTop = 0;
        std::list<std::string>::iterator recent;
    };
    using TextureMap = std::unordered_map<std::string, CachedTexture>;
    // One font of a weight, set to the pixel size and outline of the text it last rendered: a
    // size change costs far less than opening the font again, and every size shares one face and
    // one shaping cache (a text scaled by a tween asks for a new size every frame).
    struct OpenFont {
        engine::MappedFile file; // the font file, read by the font (so declared before it)
        std::unique_ptr<TTF_Font, FontCloser> font;
        int pixelSize = 0;
        int outline = 0;
    };

    // The sizes an SVG was asked for in this frame and the one before, to tell a sprite whose drawn
    // size keeps changing (rasterised at half-octave steps) from one drawn at a steady size (exact).
    struct SvgSizes {
        std::uint64_t frame = 0;
        std::vector<std::pair<int, int>> thisFrame;
        std::vector<std::pair<int, int>> lastFrame;
        std::string lastStep; // the key of the step texture made last for it
    };

    const CachedTexture* lookup(const std::string& key);
    // Makes a texture of `surface` (which it frees) and caches it; none if the renderer refuses.
    // `knownOpaque` says whether every pixel is opaque when that is known already.
    CachedTexture* insert(const std::string& key, SDL_Surface* surface,
                          std::optional<bool> knownOpaque = std::nullopt);
    // Makes a texture of a raster file's pixels and caches it; none if the renderer refuses.
    CachedTexture* insert(const std::string& key, const RasterFile& raster);
    // Caches `texture`, the `width` by `height` pixels made for `key`.
    CachedTexture* cache(const std::string& key, TexturePtr texture, int width, int height, bool opaque);
    // Caches the ink of a rendered text (see `CachedTexture`); frees `rendered`.
    CachedTexture* insertInk(const std::string& key, SDL_Surface* rendered);
    void evictBeyondLimits();
    // Moves the cached texture `from` to the key `to` and marks it drawn, if it is the SVG raster
    // made for `request` and is `width` by `height`; none otherwise.
    const CachedTexture* rename(const std::string& from, const std::string& to, std::pair<int, int> request,
                                int width, int height);
    // Drops the least recently drawn textures while the cache is above its budget, down to those
    // drawn in the last `recentFrames` frames.
    void evictBeyondBudget();
    // Drops the step textures not drawn in the last `recentFrames` frames.
    void evictPassedSteps();
    // Marks a texture as a step of a move (see `CachedTexture::step`).
    void markStep(CachedTexture& entry);
    // Notes that `made` was just made for `identity` (a text's words and look, all but its size): a
    // text made at another size a frame before is scaling, and its sizes on the way are steps.
    void noteTextMade(std::string identity, const std::string& key, CachedTexture& made);
    // Drops a cached texture; the entry after it.
    TextureMap::iterator erase(TextureMap::iterator entry);
    // Logs a failure for `key` once and remembers it, so that it is not retried every frame.
    void fail(const std::string& key, const std::string& message);

    const CachedTexture* spriteTexture(const Sprite& sprite, PixelRect area);
    const CachedTexture* svgTexture(const Sprite& sprite, PixelRect area);
    // The exact-size raster from the raster cache, or none.
    std::optional<RasterFile> cachedRaster(const Sprite& sprite, int width, int height) const;
    void storeRaster(const Sprite& sprite, SDL_Surface* surface) const;
    const CachedTexture* imageFileTexture(const Sprite& sprite);
    const CachedTexture* pictureTexture(const Picture& picture);
    const CachedTexture* textTexture(const std::string& text, const TextStyle& style, int pixelSize,
                                     int wrapWidth, int outline);
    TTF_Font* font(int pixelSize, bool bold, int outline);

    void copy(const CachedTexture& texture, engine::Rect uv, PixelRect area, engine::Color tint);
    void drawFilled(const CachedTexture& texture, PixelRect area, engine::Color tint, const Fill& fill);
    void drawRadial(const CachedTexture& texture, PixelRect area, engine::Color tint, const Fill& fill);
    void applyClip();
    bool clippedAway() const;
    // Carries out the put-off clear unless `cover` (an opaque copy's target) spans the viewport.
    void clearUnlessCovered(const SDL_Rect* cover);
    // The SDL calls the painter makes, each recorded if asked and held back with partial redraw.
    void makeClip(const SDL_Rect* area);
    void makeFill(const SDL_Rect& target, SDL_Color color, SDL_BlendMode blend);
    void makeCopy(const CachedTexture& texture, const SDL_Rect& source, const SDL_Rect& target,
                  SDL_Color color, SDL_BlendMode blend);
    void makeGeometry(const CachedTexture& texture, const std::vector<SDL_Vertex>& vertices,
                      const std::vector<int>& indices);

    SDL_Renderer* renderer_;
    CacheLimits limits_;
    // Scratch kept from frame to frame, so that a steady frame allocates nothing: the keys of
    // the textures looked up for every sprite and text drawn, and a radial fill's geometry.
    std::string svgKey_;
    std::string stepKey_;
    std::string textKey_;
    std::vector<float> radialOffsets_;
    std::vector<SDL_Vertex> radialVertices_;
    std::vector<int> radialIndices_;
    TextureMap textures_;
    std::list<std::string> recentTextures_; // most recently drawn first
    std::size_t cachedBytes_ = 0;
    std::size_t stepTextures_ = 0; // how many cached textures are steps
    std::unordered_set<std::string> failed_;
    OpenFont regularFont_;
    OpenFont boldFont_;
    std::vector<SDL_Rect> clips_; // each the intersection of those below it
    std::unordered_map<std::string, SvgSizes> svgSizes_;
    // The text texture made last for each text identity in the last two frames, and its frame.
    struct MadeText {
        std::uint64_t frame = 0;
        std::string key;
    };
    std::unordered_map<std::string, MadeText> madeTexts_;
    std::uint64_t frame_ = 0;
    std::optional<engine::Color> pendingClear_;
    std::vector<RecordedCall>* recorded_ = nullptr;
    SDL_Rect viewport_{};
    std::uint64_t textureSerials_ = 0;
    std::unique_ptr<HeldFrame> held_; // with partial redraw only
};

} // namespace render

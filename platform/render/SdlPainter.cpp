#include "platform/render/SdlPainter.h"

#include "platform/log/Log.h"
#include "platform/render/HeldFrame.h"
#include "platform/render/RasterFile.h"
#include "platform/render/TextMeasure.h"
#include "platform/system/AppIdentity.h"
#include "platform/system/MappedFile.h"

#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <iterator>
#include <numbers>
#include <string_view>

namespace render {

namespace {

constexpr const char* regularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Upper bound of the pixel size `drawText` asks for; a larger style size is drawn at this one.
constexpr int maxFontPixels = 1024;

int roundToInt(float value) {
    // Clamped first: a tween overshooting wildly must not turn into an undefined conversion.
    if (std::isnan(value))
        return 0;
    // The bounds fit an `int` with room to spare, so `snap` can subtract two rounded edges without
    // overflow.
    return static_cast<int>(std::lround(std::clamp(value, -1e7f, 1e7f)));
}

// Values outside 0 to 1 saturate and the rest round to the nearest step: 0.5 gives 127.5, stored
// as 128.
Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color toSdl(engine::Color color) {
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// Whole pixels, edges rounded: the software renderer truncates positions and sizes separately,
// which would leave one-pixel seams between neighbours.
SDL_Rect snap(PixelRect area) {
    // Neighbours that share an edge round it to the same pixel. With x 0.4 and width 10.2 the
    // edges are 0 and 11, and an area starting at 10.6 starts at 11 too. An area thinner than a
    // pixel can come out with width or height 0, which the draw methods skip.
    int left = roundToInt(area.x);
    int top = roundToInt(area.y);
    int right = roundToInt(area.x + area.width);
    int bottom = roundToInt(area.y + area.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Rectangles that do not overlap give a zero width or height rather than a negative one;
// `clippedAway` relies on that to recognise an empty clip.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    int left = std::max(a.x, b.x);
    int top = std::max(a.y, b.y);
    int right = std::min(a.x + a.w, b.x + b.w);
    int bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The texels [from, to) of a side `size` long, at least one texel wide.
std::pair<int, int> texelSpan(float from, float to, int size) {
    // `size` must be at least 1, or the clamp bounds cross. `begin` stops one short of the end so
    // that `end` has room: on a side of 8, 0.25 to 0.5 gives texels 2 to 4, and 1 to 1 gives 7 to
    // 8.
    int begin = std::clamp(roundToInt(from * static_cast<float>(size)), 0, size - 1);
    int end = std::clamp(roundToInt(to * static_cast<float>(size)), begin + 1, size);
    return {begin, end};
}

int textAlignment(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::Left:
        return TTF_WRAPPED_ALIGN_LEFT;
    case HorizontalAlign::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case HorizontalAlign::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// Where in the box's free space a text goes: 0 at the start, 1 at the end.
float alignFraction(HorizontalAlign align) {
    return align == HorizontalAlign::Left ? 0.0f : align == HorizontalAlign::Center ? 0.5f : 1.0f;
}

float alignFraction(VerticalAlign align) {
    return align == VerticalAlign::Top ? 0.0f : align == VerticalAlign::Middle ? 0.5f : 1.0f;
}

// A text of 40 centred in a box of 100 that starts at 10 lands at 10 + 60 * 0.5 = 40. A text
// longer than its box makes the free space negative, so a centred one sticks out equally on both
// sides: length 140 starts at -10.
int alignedStart(float boxStart, float boxLength, int length, float fraction) {
    return roundToInt(boxStart + (boxLength - static_cast<float>(length)) * fraction);
}

// Where finished SVG rasters are kept on disk, and whether new ones are added. Reading needs only
// a folder; writing must be switched on, by default with an environment variable that is exactly
// "1".
struct RasterCache {
    std::filesystem::path folder = std::filesystem::path(GENERATED_ASSET_DIR) / "rasters";
    bool write = [] {
        const char* value =
            std::getenv(engine::AppIdentity::current().environmentVariable("WRITE_RASTER_CACHE").c_str());
        return value && std::string_view(value) == "1";
    }();
};

// One cache setting for all painters of the process, built on first use; the environment variable
// is read at that moment and not again.
RasterCache& rasterCache() {
    static RasterCache cache;
    return cache;
}

std::filesystem::path rasterFile(const Sprite& sprite, int width, int height) {
    // The name carries a digest of the SVG's whole path: two folders may hold the same name.
    auto digest = static_cast<std::uint32_t>(std::hash<std::string>{}(sprite.path));
    return rasterCache().folder / fmt::format("{}-{:08x}@{}x{}.raster",
                                              std::filesystem::path(sprite.path).stem().string(), digest,
                                              width, height);
}

// A text's raster is named by a digest of the font file and everything that shapes the picture.
std::filesystem::path textRasterFile(const std::string& key, const char* fontPath) {
    auto digest = static_cast<std::uint64_t>(std::hash<std::string>{}(fmt::format("{}\n{}", fontPath, key)));
    return rasterCache().folder / fmt::format("text-{:016x}.raster", digest);
}

// The raster in `file` when it is newer than `source`, the file it was made from.
std::optional<RasterFile> loadFreshRaster(const std::filesystem::path& file,
                                          const std::filesystem::path& source) {
    std::error_code error;
    auto rasterTime = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    auto sourceTime = std::filesystem::last_write_time(source, error);
    if (error || rasterTime < sourceTime)
        return std::nullopt; // the source changed since
    return RasterFile::map(file);
}

// Whether every pixel of the surface is fully opaque (a surface without alpha always is).
bool surfaceIsOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (format->Amask == 0)
        return true;
    // Other layouts with alpha are not examined. Answering "not opaque" is the harmless side: the
    // texture is blended and does not count as cover for the pending clear.
    if (format->BytesPerPixel != 4)
        return false;
    SDL_LockSurface(surface);
    bool opaque = true;
    for (int row = 0; row < surface->h && opaque; ++row) {
        // Rows are stepped by `pitch`, which may be larger than the width times four.
        const auto* pixels = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(row) * surface->pitch);
        for (int column = 0; column < surface->w; ++column)
            if ((pixels[column] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

// The smallest rectangle holding every pixel of a 32-bit surface that is not fully transparent;
// a single pixel in the corner when there is none.
SDL_Rect inkBounds(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (format->Amask == 0 || format->BytesPerPixel != 4)
        return {0, 0, surface->w, surface->h};
    SDL_LockSurface(surface);
    int left = surface->w;
    int right = 0;
    int top = surface->h;
    int bottom = 0;
    for (int row = 0; row < surface->h; ++row) {
        const auto* pixels = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(row) * surface->pitch);
        int first = 0;
        while (first < surface->w && (pixels[first] & format->Amask) == 0)
            ++first;
        if (first == surface->w)
            continue;
        int last = surface->w - 1;
        while ((pixels[last] & format->Amask) == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, row);
        bottom = row + 1;
    }
    SDL_UnlockSurface(surface);
    if (top >= bottom)
        return {0, 0, 1, 1};
    return {left, top, right - left, bottom - top};
}

void saveRaster(SDL_Surface* surface, const std::filesystem::path& file) {
    if (!rasterCache().write || rasterCache().folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(rasterCache().folder, error);
    if (!RasterFile::write(file, surface, surfaceIsOpaque(surface)))
        engine::Log::warning(fmt::format("SdlPainter: cannot write {}", file.string()));
}

} // namespace

// Replaces the defaults as a whole, the environment's choice about writing included. An empty
// folder turns the disk cache off for reading and writing alike.
void SdlPainter::setRasterCache(std::filesystem::path folder, bool write) {
    rasterCache() = RasterCache{std::move(folder), write};
}

std::optional<RasterFile> SdlPainter::cachedRaster(const Sprite& sprite, int width, int height) const {
    if (rasterCache().folder.empty())
        return std::nullopt;
    std::optional<RasterFile> raster = loadFreshRaster(rasterFile(sprite, width, height), sprite.path);
    if (raster && (raster->width() != width || raster->height() != height))
        return std::nullopt;
    return raster;
}

void SdlPainter::storeRaster(const Sprite& sprite, SDL_Surface* surface) const {
    saveRaster(surface, rasterFile(sprite, surface->w, surface->h));
}

SdlPainter::SdlPainter(SDL_Renderer* renderer, CacheLimits limits) : renderer_(renderer), limits_(limits) {}

SdlPainter::~SdlPainter() = default;

SdlPainter::CacheLimits SdlPainter::CacheLimits::forOutput(int width, int height) const {
    constexpr double referencePixels = 540.0 * 960.0;
    const double growth =
        std::max(1.0, static_cast<double>(width) * static_cast<double>(height) / referencePixels);
    CacheLimits scaled = *this;
    scaled.bytes = static_cast<std::size_t>(static_cast<double>(bytes) * growth);
    scaled.budgetBytes = static_cast<std::size_t>(static_cast<double>(budgetBytes) * growth);
    return scaled;
}

void SdlPainter::beginFrame(std::optional<engine::Color> clearTo) {
    // Calls held from a frame never finished were never made: what is shown is the frame before.
    if (held_)
        held_->discard();
    ++frame_;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderGetViewport(renderer_, &viewport_);
    pendingClear_ = clearTo;
    std::erase_if(madeTexts_, [this](const auto& made) { return made.second.frame + 1 < frame_; });
    for (auto entry = textures_.begin(); entry != textures_.end();) {
        if (entry->second.tracksPicture && entry->second.picture.expired())
            entry = erase(entry);
        else
            ++entry;
    }
    evictBeyondLimits();
}

void SdlPainter::replay(SDL_Renderer* renderer, const std::vector<RecordedCall>& calls) {
    for (const RecordedCall& call : calls)
        makeCall(renderer, call);
}

void SdlPainter::makeCall(SDL_Renderer* renderer, const RecordedCall& call) {
    switch (call.kind) {
    case RecordedCall::Kind::Clip:
        SDL_RenderSetClipRect(renderer, call.target.w > 0 ? &call.target : nullptr);
        break;
    case RecordedCall::Kind::Fill:
        SDL_SetRenderDrawBlendMode(renderer, call.blend);
        SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, call.color.a);
        SDL_RenderFillRect(renderer, &call.target);
        break;
    case RecordedCall::Kind::Copy:
        SDL_SetTextureBlendMode(call.texture, call.blend);
        SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
        SDL_SetTextureAlphaMod(call.texture, call.color.a);
        SDL_RenderCopy(renderer, call.texture, &call.source, &call.target);
        break;
    case RecordedCall::Kind::Geometry:
        // Geometry takes its tint from the vertices; the texture's own modulation must not add to it.
        SDL_SetTextureBlendMode(call.texture, call.blend);
        SDL_SetTextureColorMod(call.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(call.texture, 255);
        SDL_RenderGeometry(renderer, call.texture, call.vertices.data(),
                           static_cast<int>(call.vertices.size()), call.indices.data(),
                           static_cast<int>(call.indices.size()));
        break;
    }
}

void SdlPainter::makeClip(const SDL_Rect* area) {
    if (recorded_)
        recorded_->push_back({RecordedCall::Kind::Clip,
                              nullptr,
                              {},
                              area ? *area : SDL_Rect{},
                              {},
                              SDL_BLENDMODE_NONE,
                              {},
                              {}});
    if (held_)
        held_->clip(area);
    else
        SDL_RenderSetClipRect(renderer_, area);
}

void SdlPainter::makeFill(const SDL_Rect& target, SDL_Color color, SDL_BlendMode blend) {
    if (recorded_)
        recorded_->push_back({RecordedCall::Kind::Fill, nullptr, {}, target, color, blend, {}, {}});
    if (held_) {
        held_->fill(target, color, blend);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &target);
}

void SdlPainter::makeCopy(const CachedTexture& texture, const SDL_Rect& source, const SDL_Rect& target,
                          SDL_Color color, SDL_BlendMode blend) {
    SDL_Texture* sdlTexture = texture.texture.get();
    if (recorded_)
        recorded_->push_back(
            {RecordedCall::Kind::Copy, sdlTexture, source, target, color, blend, {}, {}, texture.serial});
    if (held_) {
        held_->copy(sdlTexture, texture.serial, source, target, color, blend);
        return;
    }
    SDL_SetTextureBlendMode(sdlTexture, blend);
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, color.a);
    SDL_RenderCopy(renderer_, sdlTexture, &source, &target);
}

void SdlPainter::makeGeometry(const CachedTexture& texture, const std::vector<SDL_Vertex>& vertices,
                              const std::vector<int>& indices) {
    SDL_Texture* sdlTexture = texture.texture.get();
    if (recorded_)
        recorded_->push_back({RecordedCall::Kind::Geometry,
                              sdlTexture,
                              {},
                              {},
                              {},
                              SDL_BLENDMODE_BLEND,
                              vertices,
                              indices,
                              texture.serial});
    if (held_) {
        held_->geometry(sdlTexture, texture.serial, vertices, indices);
        return;
    }
    // Geometry takes its tint from the vertices; the texture's own modulation must not add to it.
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    SDL_RenderGeometry(renderer_, sdlTexture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void SdlPainter::setPartialRedraw(bool on) {
    held_ = on ? std::make_unique<HeldFrame>() : nullptr;
}

const std::vector<SDL_Rect>& SdlPainter::lastDamage() const {
    static const std::vector<SDL_Rect> none;
    return held_ ? held_->damage() : none;
}

void SdlPainter::redrawWhole() {
    if (held_)
        held_->redrawWhole();
}

void SdlPainter::finishFrame() {
    clearUnlessCovered(nullptr);
    if (held_ && held_->holding())
        held_->finish(renderer_, viewport_);
}

void SdlPainter::clearUnlessCovered(const SDL_Rect* cover) {
    if (!pendingClear_)
        return;
    bool covered = cover && clips_.empty() && cover->x <= 0 && cover->y <= 0 &&
                   cover->x + cover->w >= viewport_.w && cover->y + cover->h >= viewport_.h;
    if (!covered) {
        makeClip(nullptr);
        makeFill({0, 0, viewport_.w, viewport_.h}, toSdl(*pendingClear_), SDL_BLENDMODE_NONE);
        if (!clips_.empty())
            applyClip();
    }
    pendingClear_.reset();
}

void SdlPainter::dropTextures() {
    redrawWhole();
    textures_.clear();
    recentTextures_.clear();
    cachedBytes_ = 0;
    stepTextures_ = 0;
    madeTexts_.clear();
    failed_.clear();
}

// --- cache ---

const SdlPainter::CachedTexture* SdlPainter::lookup(const std::string& key) {
    auto found = textures_.find(key);
    if (found == textures_.end())
        return nullptr;
    // Moving the node to the front keeps its iterator valid, so `recent` needs no update. The list
    // thus stays sorted by last use, which `evictBeyondLimits` depends on.
    recentTextures_.splice(recentTextures_.begin(), recentTextures_, found->second.recent);
    found->second.lastDrawn = frame_;
    return &found->second;
}

SdlPainter::CachedTexture* SdlPainter::insert(const std::string& key, SDL_Surface* surface,
                                              std::optional<bool> knownOpaque) {
    evictBeyondBudget();
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface));
    int width = surface->w;
    int height = surface->h;
    bool opaque = texture && (knownOpaque ? *knownOpaque : surfaceIsOpaque(surface));
    SDL_FreeSurface(surface);
    if (!texture) {
        fail(key, fmt::format("SdlPainter: cannot make a {}x{} texture: {}", width, height, SDL_GetError()));
        return nullptr;
    }
    return cache(key, std::move(texture), width, height, opaque);
}

SdlPainter::CachedTexture* SdlPainter::insert(const std::string& key, const RasterFile& raster) {
    evictBeyondBudget();
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         raster.width(), raster.height()));
    if (!texture || !raster.copyTo(texture.get())) {
        fail(key, fmt::format("SdlPainter: cannot make a {}x{} texture: {}", raster.width(), raster.height(),
                              SDL_GetError()));
        return nullptr;
    }
    CachedTexture* entry = cache(key, std::move(texture), raster.width(), raster.height(), raster.opaque());
    entry->fromRasterFile = true;
    return entry;
}

SdlPainter::CachedTexture* SdlPainter::cache(const std::string& key, TexturePtr texture, int width,
                                             int height, bool opaque) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);

    recentTextures_.push_front(key);
    CachedTexture& entry = textures_[key];
    entry.texture = std::move(texture);
    entry.width = width;
    entry.height = height;
    entry.layoutWidth = width;
    entry.layoutHeight = height;
    entry.bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    entry.opaque = opaque;
    entry.lastDrawn = frame_;
    entry.recent = recentTextures_.begin();
    entry.serial = ++textureSerials_;
    cachedBytes_ += entry.bytes;
    return &entry;
}

void SdlPainter::evictBeyondLimits() {
    auto idle = [this] {
        const auto& oldest = textures_.find(recentTextures_.back())->second;
        return oldest.lastDrawn + limits_.idleFrames < frame_;
    };
    while (!recentTextures_.empty() &&
           (textures_.size() > limits_.textures || cachedBytes_ > limits_.bytes || idle())) {
        erase(textures_.find(recentTextures_.back()));
    }
    evictPassedSteps();
    evictBeyondBudget();
}

void SdlPainter::evictPassedSteps() {
    // A popup popping in passes through a step every frame or two: without this, the steps of a
    // pop stayed while the cache was under its budget, a few megabytes behind the popup at rest.
    // Run as a frame begins: only then can a step fall out of the recent frames.
    if (stepTextures_ == 0)
        return;
    for (auto entry = textures_.begin(); entry != textures_.end();) {
        if (entry->second.step && entry->second.lastDrawn + limits_.recentFrames < frame_)
            entry = erase(entry);
        else
            ++entry;
    }
}

void SdlPainter::evictBeyondBudget() {
    // The list runs from the most recently drawn: the first texture drawn lately ends the search.
    while (cachedBytes_ > limits_.budgetBytes && !recentTextures_.empty()) {
        auto oldest = textures_.find(recentTextures_.back());
        if (oldest->second.lastDrawn + limits_.recentFrames >= frame_)
            break;
        erase(oldest);
    }
}

void SdlPainter::markStep(CachedTexture& entry) {
    if (!entry.step) {
        entry.step = true;
        ++stepTextures_;
    }
}

SdlPainter::TextureMap::iterator SdlPainter::erase(TextureMap::iterator entry) {
    cachedBytes_ -= entry->second.bytes;
    if (entry->second.step)
        --stepTextures_;
    recentTextures_.erase(entry->second.recent);
    return textures_.erase(entry);
}

const SdlPainter::CachedTexture* SdlPainter::rename(const std::string& from, const std::string& to,
                                                    std::pair<int, int> request, int width, int height) {
    auto found = textures_.find(from);
    if (found == textures_.end() || found->second.rasterRequest != request || found->second.width != width ||
        found->second.height != height)
        return nullptr;
    auto node = textures_.extract(found);
    node.key() = to;
    *node.mapped().recent = to;
    CachedTexture& entry = textures_.insert(std::move(node)).position->second;
    recentTextures_.splice(recentTextures_.begin(), recentTextures_, entry.recent);
    entry.lastDrawn = frame_;
    if (entry.step) {
        entry.step = false; // the raster of a sprite at rest now
        --stepTextures_;
    }
    return &entry;
}

// Marks the key and logs only the first time. The mark alone stops nothing: the texture and font
// methods have to check `failed_` before they start expensive work.
void SdlPainter::fail(const std::string& key, const std::string& message) {
    if (failed_.insert(key).second)
        engine::Log::warning(message);
}

// --- textures of sprites, pictures and texts ---

const SdlPainter::CachedTexture* SdlPainter::spriteTexture(const Sprite& sprite, PixelRect area) {
    // A picture wins over a path. Only SVG files use `area`, because they are rasterised for the
    // size drawn; the others have one texture for all sizes.
    if (sprite.picture)
        return pictureTexture(*sprite.picture);
    if (sprite.path.empty()) {
        fail("sprite:" + sprite.name,
             fmt::format("Sprite '{}' has neither a file nor a picture; not drawn", sprite.name));
        return nullptr;
    }
    if (sprite.path.ends_with(".svg"))
        return svgTexture(sprite, area);
    return imageFileTexture(sprite);
}

const SdlPainter::CachedTexture* SdlPainter::svgTexture(const Sprite& sprite, PixelRect area) {
    if (failed_.contains(sprite.path))
        return nullptr;
    // Without a natural size, a unit square: SDL_image keeps the SVG's own aspect inside the
    // square it is asked for, so the longer side gets the pixels.
    engine::Vec2 natural = sprite.naturalSize;
    if (natural.x <= 0 || natural.y <= 0)
        natural = {1, 1};
    SDL_Rect target = snap(area);
    int targetWidth = std::clamp(target.w, 1, maxRasterSide);
    int targetHeight = std::clamp(target.h, 1, maxRasterSide);

    // A size this sprite was not drawn at in the last frame, while it was drawn at others then,
    // is a size on the move: it takes a half-octave step texture rather than a raster of its own.
    SvgSizes& sizes = svgSizes_[sprite.path];
    if (sizes.frame != frame_) {
        if (sizes.frame + 1 == frame_)
            sizes.lastFrame.swap(sizes.thisFrame);
        else
            sizes.lastFrame.clear();
        sizes.thisFrame.clear();
        sizes.frame = frame_;
    }
    std::pair size{targetWidth, targetHeight};
    if (std::find(sizes.thisFrame.begin(), sizes.thisFrame.end(), size) == sizes.thisFrame.end())
        sizes.thisFrame.push_back(size);
    bool moving = !sizes.lastFrame.empty() &&
                  std::find(sizes.lastFrame.begin(), sizes.lastFrame.end(), size) == sizes.lastFrame.end();

    // Made in a buffer kept from frame to frame, so that a steady frame allocates nothing.
    svgKey_.clear();
    fmt::format_to(std::back_inserter(svgKey_), "svg:{}@{}x{}", sprite.path, targetWidth, targetHeight);
    const std::string& exactKey = svgKey_;
    if (const CachedTexture* cached = lookup(exactKey))
        return cached;

    // The scale that gives the drawn rectangle a texel per pixel on both axes, and the size SDL_image
    // is asked to rasterise at for a scale (it keeps the SVG's aspect within it).
    float scale = std::clamp(std::max(area.width / natural.x, area.height / natural.y), 1e-4f, 1e4f);
    auto rasterSize = [&natural](float at) {
        float width = natural.x * at;
        float height = natural.y * at;
        float fit = std::min(1.0f, static_cast<float>(maxRasterSide) / std::max(width, height));
        return std::pair{std::clamp(static_cast<int>(std::ceil(width * fit)), 1, maxRasterSide),
                         std::clamp(static_cast<int>(std::ceil(height * fit)), 1, maxRasterSide)};
    };
    std::string& key = stepKey_;
    key.assign(exactKey);
    if (moving) {
        // Rounded to the nearest half-octave step: a texture is then within 1.19 times the drawn
        // size either way, and a popup overshooting its size at rest by a tenth draws its raster
        // at rest rather than one twice its area. Where the step would hold more pixels than the
        // viewport shows (a panel popping in passes through nearly the size of the screen), the
        // step below is taken: for a frame or two the texture is smaller than drawn, rather than
        // twice the screen.
        int step = static_cast<int>(std::lround(2 * std::log2(scale)));
        const double viewportPixels = static_cast<double>(viewport_.w) * static_cast<double>(viewport_.h);
        const double stepScale = std::exp2(static_cast<double>(step) / 2);
        if (static_cast<double>(natural.x) * natural.y * stepScale * stepScale > viewportPixels &&
            static_cast<double>(area.width) * area.height < viewportPixels)
            --step;
        scale = std::exp2(static_cast<float>(step) / 2);
        key.clear();
        fmt::format_to(std::back_inserter(key), "svg:{}@{}", sprite.path, step);
        if (const CachedTexture* cached = lookup(key))
            return cached;
        // The step it moves on from goes before the next is rasterised: a panel popping in holds
        // one raster of itself at a time, not two (unless another copy of it still drew that one).
        if (auto passed = textures_.find(sizes.lastStep);
            passed != textures_.end() && passed->second.step && passed->second.lastDrawn != frame_)
            erase(passed);
    }
    auto [pixelWidth, pixelHeight] = rasterSize(scale);
    const std::pair request{pixelWidth, pixelHeight};
    auto madeStep = [&](CachedTexture* entry) {
        if (entry) {
            markStep(*entry);
            sizes.lastStep = key;
        }
        return entry;
    };
    if (moving) {
        // Passing through the size a texture was rasterised at for a sprite at rest (the same request
        // to SDL_image, so the same pixels), or read from the raster cache's file of that size,
        // the move draws that texture rather than a copy of it.
        const std::string restKey = fmt::format("svg:{}@{}x{}", sprite.path, pixelWidth, pixelHeight);
        if (auto atRest = textures_.find(restKey);
            atRest != textures_.end() &&
            (atRest->second.rasterRequest == request || atRest->second.fromRasterFile))
            return lookup(restKey);
        // A step the build rasterised already (a popup's size at rest, passed while it pops in)
        // is read from the raster cache, as the sprite at rest would read it.
        if (const std::optional<RasterFile> ready = cachedRaster(sprite, pixelWidth, pixelHeight)) {
            CachedTexture* entry = madeStep(insert(key, *ready));
            if (entry)
                entry->rasterRequest = request;
            return entry;
        }
    } else {
        // Come to rest on a half-octave step (a popup that popped in to half its authored size),
        // the step texture is the very raster this size would make: it becomes the exact one,
        // rather than a second copy of it read from the raster cache. The build's raster run
        // makes its own, to write it.
        if (!rasterCache().write) {
            int step = static_cast<int>(std::lround(2 * std::log2(scale)));
            if (const CachedTexture* adopted = rename(fmt::format("svg:{}@{}", sprite.path, step), exactKey,
                                                      request, targetWidth, targetHeight))
                return adopted;
        }
        if (const std::optional<RasterFile> ready = cachedRaster(sprite, targetWidth, targetHeight))
            return insert(key, *ready);
    }

    SDL_RWops* file = SDL_RWFromFile(sprite.path.c_str(), "rb");
    if (!file) {
        fail(sprite.path, fmt::format("Sprite '{}': cannot open {}", sprite.name, sprite.path));
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(file, pixelWidth, pixelHeight);
    SDL_RWclose(file);
    if (!surface) {
        fail(sprite.path,
             fmt::format("Sprite '{}': cannot rasterise {}: {}", sprite.name, sprite.path, IMG_GetError()));
        return nullptr;
    }
    bool stretched = false;
    if (!moving && (surface->w != targetWidth || surface->h != targetHeight)) {
        // Drawn at another aspect than its own (or a pixel off by rounding): rasterised to cover
        // the target on both axes, then filtered down to it once, so that every copy is 1:1.
        SDL_Surface* exact =
            SDL_CreateRGBSurfaceWithFormat(0, targetWidth, targetHeight, 32, surface->format->format);
        if (exact && SDL_SoftStretchLinear(surface, nullptr, exact, nullptr) == 0) {
            SDL_FreeSurface(surface);
            surface = exact;
            stretched = true;
        } else if (exact) {
            SDL_FreeSurface(exact);
        }
    }
    if (!moving)
        storeRaster(sprite, surface);
    CachedTexture* entry = insert(key, surface);
    if (entry && !stretched)
        entry->rasterRequest = request;
    return moving ? madeStep(entry) : entry;
}

const SdlPainter::CachedTexture* SdlPainter::imageFileTexture(const Sprite& sprite) {
    // No size in the key: the file is loaded once at its own resolution and scaled by `copy`.
    std::string key = "file:" + sprite.path;
    if (const CachedTexture* cached = lookup(key))
        return cached;
    if (failed_.contains(key))
        return nullptr;
    SDL_Surface* surface = IMG_Load(sprite.path.c_str());
    if (!surface) {
        fail(key, fmt::format("Sprite '{}': cannot load {}: {}", sprite.name, sprite.path, IMG_GetError()));
        return nullptr;
    }
    return insert(key, surface);
}

const SdlPainter::CachedTexture* SdlPainter::pictureTexture(const Picture& picture) {
    // Keyed by id and not by address, so a new picture at a reused address does not get the old
    // one's texture.
    std::string key = fmt::format("picture:{}", picture.id);
    if (const CachedTexture* cached = lookup(key))
        return cached;
    // All pictures with id 0 would share one key and show each other's pixels, so they are
    // refused.
    if (picture.id == 0) {
        fail(key, "SdlPainter: a picture not made by Picture::make is not drawn");
        return nullptr;
    }
    // The surface only borrows the picture's pixels, four bytes each and rows without padding.
    // They must stay valid until `insert` has uploaded them; freeing the surface leaves them
    // alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        fail(key, fmt::format("SdlPainter: cannot wrap a {}x{} picture: {}", picture.width, picture.height,
                              SDL_GetError()));
        return nullptr;
    }
    CachedTexture* entry = insert(key, surface);
    if (entry) {
        entry->picture = picture.weak_from_this();
        // A picture that no shared pointer owns cannot be watched; the cache's bounds still hold.
        entry->tracksPicture = !entry->picture.expired();
    }
    return entry;
}

TTF_Font* SdlPainter::font(int pixelSize, bool bold, int outline) {
    OpenFont& open = bold ? boldFont_ : regularFont_;
    const char* path = bold ? boldFontPath : regularFontPath;
    std::string failureKey = fmt::format("font:{}", path);
    if (failed_.contains(failureKey))
        return nullptr;
    if (!open.font) {
        // The file is mapped and the font opened from memory: FreeType reads a face in many small
        // pieces, each a seek and a read of the file otherwise; mapped, only the glyphs drawn are
        // read, and nothing is copied.
        open.file = engine::MappedFile(path);
        std::string_view bytes = open.file.bytes();
        SDL_RWops* memory = bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)
                                ? nullptr
                                : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        open.font.reset(memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr);
        if (!open.font) {
            fail(failureKey, fmt::format("SdlPainter: cannot open the font {}: {}", path, TTF_GetError()));
            return nullptr;
        }
        open.pixelSize = pixelSize;
    }
    if (open.pixelSize != pixelSize) {
        if (TTF_SetFontSize(open.font.get(), pixelSize) != 0) {
            engine::Log::warning(fmt::format("SdlPainter: cannot size the font {} at {} pixels: {}", path,
                                             pixelSize, TTF_GetError()));
            return nullptr;
        }
        open.pixelSize = pixelSize;
    }
    if (open.outline != outline) {
        TTF_SetFontOutline(open.font.get(), outline);
        open.outline = outline;
    }
    return open.font.get();
}

const SdlPainter::CachedTexture* SdlPainter::textTexture(const std::string& text, const TextStyle& style,
                                                         int pixelSize, int wrapWidth, int outline) {
    int align = textAlignment(style.horizontal);
    // Made in a buffer kept from frame to frame, so that a steady frame allocates nothing.
    textKey_.clear();
    fmt::format_to(std::back_inserter(textKey_), "text:{}:{}:{}:{}:{}:{}", pixelSize, style.bold, wrapWidth,
                   outline, align, text);
    const std::string& key = textKey_;
    if (const CachedTexture* cached = lookup(key))
        return cached;
    if (failed_.contains(key))
        return nullptr;
    const char* fontPath = style.bold ? boldFontPath : regularFontPath;
    const std::filesystem::path rasterFile = textRasterFile(key, fontPath);
    auto made = [&](CachedTexture* entry) {
        if (entry)
            noteTextMade(fmt::format("{}:{}:{}:{}", style.bold, outline, align, text), key, *entry);
        return entry;
    };
    if (!rasterCache().folder.empty())
        if (const std::optional<RasterFile> ready = loadFreshRaster(rasterFile, fontPath))
            if (SDL_Surface* pixels = ready->surface())
                return made(insertInk(key, pixels));
    TTF_Font* face = font(pixelSize, style.bold, outline);
    if (!face)
        return nullptr;
    TTF_SetFontWrappedAlign(face, align);
    // Rendered white and tinted when drawn, so that a colour change or a fade reuses the texture.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(wrapWidth));
    if (!surface) {
        fail(key, fmt::format("SdlPainter: cannot render the text '{}': {}", text, TTF_GetError()));
        return nullptr;
    }
    saveRaster(surface, rasterFile);
    return made(insertInk(key, surface));
}

void SdlPainter::noteTextMade(std::string identity, const std::string& key, CachedTexture& made) {
    MadeText& last = madeTexts_[std::move(identity)];
    if (!last.key.empty() && last.frame + 1 >= frame_) {
        // A popup popping in renders its texts again at every size it passes: those are steps,
        // dropped once passed, like a sprite's. The size it comes to rest at is drawn, so it stays.
        markStep(made);
        if (auto previous = textures_.find(last.key); previous != textures_.end())
            markStep(previous->second);
    }
    last = {frame_, key};
}

SdlPainter::CachedTexture* SdlPainter::insertInk(const std::string& key, SDL_Surface* rendered) {
    // A rendered text is as wide as the line it wraps in and as tall as the font's lines: most of
    // it is transparent (a score's digit in a panel-wide box), and every copy of it is blended.
    const SDL_Rect ink = inkBounds(rendered);
    SDL_Surface* inked = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<Uint8*>(rendered->pixels) + static_cast<std::ptrdiff_t>(ink.y) * rendered->pitch +
            static_cast<std::ptrdiff_t>(ink.x) * 4,
        ink.w, ink.h, 32, rendered->pitch, rendered->format->format);
    if (!inked)
        return insert(key, rendered);
    CachedTexture* entry = insert(key, inked);
    if (entry) {
        entry->layoutWidth = rendered->w;
        entry->layoutHeight = rendered->h;
        entry->inkLeft = ink.x;
        entry->inkTop = ink.y;
    }
    SDL_FreeSurface(rendered);
    return entry;
}

// --- drawing ---

bool SdlPainter::clippedAway() const {
    return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
}

void SdlPainter::applyClip() {
    // SDL reads an empty clip rectangle as "no clipping"; an empty clip is kept by skipping draws.
    if (clips_.empty())
        makeClip(nullptr);
    else if (!clippedAway())
        makeClip(&clips_.back());
}

void SdlPainter::pushClip(PixelRect area) {
    SDL_Rect clip = snap(area);
    // Each entry is already cut to the one below it, so the top alone is the effective clip and a
    // pop needs no recalculation.
    if (!clips_.empty())
        clip = intersect(clips_.back(), clip);
    clips_.push_back(clip);
    applyClip();
}

void SdlPainter::popClip() {
    if (clips_.empty())
        return;
    clips_.pop_back();
    applyClip();
}

void SdlPainter::clear(engine::Color color) {
    if (clippedAway())
        return;
    clearUnlessCovered(nullptr);
    makeFill({0, 0, viewport_.w, viewport_.h}, toSdl(color), SDL_BLENDMODE_NONE);
}

void SdlPainter::fillRect(PixelRect area, engine::Color color) {
    // Measured with the software renderer: a fill costs a third to a quarter of a stretched,
    // tinted copy of a white texel, blended or not.
    SDL_Rect target = snap(area);
    SDL_Color sdl = toSdl(color);
    if (clippedAway() || target.w == 0 || target.h == 0 || sdl.a == 0)
        return;
    clearUnlessCovered(nullptr);
    makeFill(target, sdl, sdl.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlPainter::copy(const CachedTexture& texture, engine::Rect uv, PixelRect area, engine::Color tint) {
    SDL_Rect target = snap(area);
    SDL_Color color = toSdl(tint);
    if (clippedAway() || target.w == 0 || target.h == 0 || color.a == 0)
        return;
    auto [left, right] = texelSpan(uv.x, uv.x + uv.width, texture.width);
    auto [top, bottom] = texelSpan(uv.y, uv.y + uv.height, texture.height);
    SDL_Rect source{left, top, right - left, bottom - top};
    bool opaque = texture.opaque && color.a == 255;
    clearUnlessCovered(opaque ? &target : nullptr);
    makeCopy(texture, source, target, color, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlPainter::drawSprite(const Sprite& sprite, PixelRect area, engine::Color tint, const Fill& fill) {
    // Written as "not greater than zero" so that a NaN amount is turned away as well.
    if (clippedAway() || area.width <= 0 || area.height <= 0 || !(fill.amount > 0))
        return;
    if (const CachedTexture* texture = spriteTexture(sprite, area))
        drawFilled(*texture, area, tint, fill);
}

void SdlPainter::drawPicture(const Picture& picture, PixelRect area, engine::Rect uv, engine::Color tint) {
    if (clippedAway() || area.width <= 0 || area.height <= 0)
        return;
    if (const CachedTexture* texture = pictureTexture(picture))
        copy(*texture, uv, area, tint);
}

// Cuts texture and area by the same fraction, so a partial fill uncovers the image instead of
// squeezing it.
void SdlPainter::drawFilled(const CachedTexture& texture, PixelRect area, engine::Color tint,
                            const Fill& fill) {
    float amount = fill.amount;
    if (amount >= 1) {
        copy(texture, {0, 0, 1, 1}, area, tint);
        return;
    }
    float rest = 1 - amount;
    switch (fill.method) {
    case FillMethod::Horizontal:
        if (fill.origin == 1) // from the right edge
            copy(texture, {rest, 0, amount, 1},
                 {area.x + rest * area.width, area.y, amount * area.width, area.height}, tint);
        else
            copy(texture, {0, 0, amount, 1}, {area.x, area.y, amount * area.width, area.height}, tint);
        break;
    case FillMethod::Vertical:
        if (fill.origin == 1) // from the top edge
            copy(texture, {0, 0, 1, amount}, {area.x, area.y, area.width, amount * area.height}, tint);
        else
            copy(texture, {0, rest, 1, amount},
                 {area.x, area.y + rest * area.height, area.width, amount * area.height}, tint);
        break;
    case FillMethod::Radial360:
        drawRadial(texture, area, tint, fill);
        break;
    }
}

void SdlPainter::drawRadial(const CachedTexture& texture, PixelRect area, engine::Color tint,
                            const Fill& fill) {
    SDL_Rect target = snap(area);
    SDL_Color color = toSdl(tint);
    if (target.w == 0 || target.h == 0 || color.a == 0)
        return;

    // Angles in degrees clockwise from straight up; origin n starts n quarter turns further on.
    // The sweep is laid out on the rectangle normalised to a square, so a quarter always covers
    // one quadrant, whatever the aspect.
    float start = static_cast<float>(((fill.origin % 4) + 4) % 4) * 90;
    float sweep = fill.amount * 360;
    float direction = fill.clockwise ? 1.0f : -1.0f;

    // The scratch lists live on the painter, so that a steady frame allocates nothing.
    std::vector<float>& offsets = radialOffsets_;
    offsets.assign({0, sweep});
    for (int corner = 0; corner < 4; ++corner) {
        float angle = 45.0f + 90.0f * static_cast<float>(corner);
        float offset = std::fmod(direction * (angle - start) + 720.0f, 360.0f);
        if (offset > 0 && offset < sweep)
            offsets.push_back(offset);
    }
    std::sort(offsets.begin(), offsets.end());

    auto vertex = [&](float u, float v) {
        return SDL_Vertex{{static_cast<float>(target.x) + u * static_cast<float>(target.w),
                           static_cast<float>(target.y) + v * static_cast<float>(target.h)},
                          color,
                          {u, v}};
    };
    std::vector<SDL_Vertex>& vertices = radialVertices_;
    vertices.assign({vertex(0.5f, 0.5f)});
    for (float offset : offsets) {
        float radians = (start + direction * offset) * std::numbers::pi_v<float> / 180.0f;
        float dx = std::sin(radians);
        float dy = std::cos(radians);
        // Out from the centre along the ray to the square's edge.
        float reach = 1.0f / std::max(std::abs(dx), std::abs(dy));
        vertices.push_back(vertex((1 + dx * reach) / 2, (1 - dy * reach) / 2));
    }
    std::vector<int>& indices = radialIndices_;
    indices.clear();
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});

    clearUnlessCovered(nullptr);
    makeGeometry(texture, vertices, indices);
}

std::optional<TextExtent> SdlPainter::measureText(const std::string& text, int pixelSize, bool bold,
                                                  int wrapWidth) {
    TTF_Font* face = font(std::clamp(pixelSize, 1, maxFontPixels), bold, 0);
    if (!face)
        return std::nullopt;
    return measureWithFont(face, text, wrapWidth);
}

void SdlPainter::drawText(const std::string& text, PixelRect box, const TextStyle& style) {
    SDL_Color color = toSdl(style.color);
    if (text.empty() || clippedAway() || color.a == 0)
        return;
    int pixelSize = std::clamp(roundToInt(style.pixelSize), 1, maxFontPixels);
    int outline = std::max(0, roundToInt(style.outlinePixels));
    // An outlined text wraps so that its outline, too, stays inside the box.
    int wrapWidth = style.wrap ? std::max(1, roundToInt(box.width) - 2 * outline) : 0;

    const CachedTexture* glyphs = textTexture(text, style, pixelSize, wrapWidth, 0);
    if (!glyphs)
        return;
    int left = alignedStart(box.x, box.width, glyphs->layoutWidth, alignFraction(style.horizontal));
    int top = alignedStart(box.y, box.height, glyphs->layoutHeight, alignFraction(style.vertical));

    if (outline > 0 && style.outlineColor.a > 0) {
        // Outlined glyphs are wider: the wrap width grows by the outline on both sides so that
        // the lines break where the text's own lines do. The outline is centred on the text.
        const CachedTexture* rim =
            textTexture(text, style, pixelSize, wrapWidth ? wrapWidth + 2 * outline : 0, outline);
        if (rim) {
            float x = static_cast<float>(left) +
                      static_cast<float>(glyphs->layoutWidth - rim->layoutWidth) / 2 +
                      static_cast<float>(rim->inkLeft);
            float y = static_cast<float>(top) +
                      static_cast<float>(glyphs->layoutHeight - rim->layoutHeight) / 2 +
                      static_cast<float>(rim->inkTop);
            copy(*rim, {0, 0, 1, 1}, {x, y, static_cast<float>(rim->width), static_cast<float>(rim->height)},
                 style.outlineColor);
        }
    }
    copy(*glyphs, {0, 0, 1, 1},
         {static_cast<float>(left + glyphs->inkLeft), static_cast<float>(top + glyphs->inkTop),
          static_cast<float>(glyphs->width), static_cast<float>(glyphs->height)},
         style.color);
}

} // namespace render

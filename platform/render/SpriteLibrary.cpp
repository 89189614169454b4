/*
 * Turns sprite names into shared descriptions of asset files, and image bytes into pictures. A
 * name is looked up in a cache first; on a miss the search folders are tried, the file is read to
 * learn its natural size, and the outcome, found or not, is cached. Language variants use the same
 * lookup after a separate check that the variant's file exists. Folders and both caches live in
 * one static state without a lock. Decoding bytes is separate and touches none of that state.
 */
#include "platform/render/SpriteLibrary.h"

#include "platform/i18n/Translator.h"
#include "platform/log/Log.h"
#include "platform/render/ImageHeader.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace render {

namespace {

// Both maps hold answers that depend on `folders`, so whoever changes the folders must clear them.
// The transparent std::less<> lets a string_view be looked up without building a string first.
struct LibraryState {
    std::vector<std::filesystem::path> folders = SpriteLibrary::defaultSearchPaths();
    // Names that were not found stay in the map as none, so that they are looked up and warned
    // about only once.
    std::map<std::string, SpriteRef, std::less<>> sprites;
    // Whether a name is in a search folder, for language variants that most sprites do not have.
    std::map<std::string, bool, std::less<>> present;
};

LibraryState& state() {
    static LibraryState instance;
    return instance;
}

// The start of a file, up to the end of its SVG root tag (or the whole of any other file): the
// size is all that is read at load time, and the art below the root tag may be large.
std::string readHead(const std::filesystem::path& path, bool svg) {
    std::ifstream in(path, std::ios::binary);
    std::string contents;
    char chunk[4096];
    // The last read usually comes up short and fails, yet still delivers bytes: a 5000 byte file
    // gives 4096, then a failed read with 904, then 0, which ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        contents.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (!svg)
            continue;
        // Searched again over everything read so far, because the tag's name or its '>' may lie
        // across two chunks.
        std::size_t root = contents.find("<svg");
        if (root != std::string::npos && contents.find('>', root) != std::string::npos)
            break;
    }
    return contents;
}

// Reads the number at the front and ignores what follows it, so "12px" gives 12; checking the rest
// is up to the caller.
std::optional<float> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// A width or height attribute in user units: a plain number or pixels. Percentages and physical
// units do not give a size of their own.
std::optional<float> parseLength(std::string_view text) {
    std::optional<float> value = parseNumber(text);
    if (!value || *value <= 0)
        return std::nullopt;
    // The first character that cannot belong to a number starts the unit: "1.5e2px" gives 150 and
    // "px". 'e' counts as part of a number, so "12em" leaves "m", which is refused all the same.
    std::size_t unit = text.find_first_not_of(" \t0123456789.+-eE");
    if (unit != std::string_view::npos && text.substr(unit) != "px")
        return std::nullopt;
    return value;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of attribute `name` in the attribute list of a start tag (the text between the tag's
// name and its '>'), read attribute by attribute so that a name inside another value never
// matches.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while (at < tag.size()) {
        while (at < tag.size() && isXmlSpace(tag[at]))
            ++at;
        std::size_t nameStart = at;
        while (at < tag.size() && !isXmlSpace(tag[at]) && tag[at] != '=')
            ++at;
        std::string_view found = tag.substr(nameStart, at - nameStart);
        while (at < tag.size() && isXmlSpace(tag[at]))
            ++at;
        if (at >= tag.size() || tag[at] != '=') {
            if (found.empty())
                ++at; // a stray character such as '/'
            continue;
        }
        ++at;
        while (at < tag.size() && isXmlSpace(tag[at]))
            ++at;
        if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\''))
            return std::nullopt; // not well formed
        char quote = tag[at++];
        std::size_t valueEnd = tag.find(quote, at);
        if (valueEnd == std::string_view::npos)
            return std::nullopt;
        if (found == name)
            return tag.substr(at, valueEnd - at);
        at = valueEnd + 1;
    }
    return std::nullopt;
}

// The size comes from width and height when both are usable, else the viewBox fills in. With
// width="100%" height="100%" viewBox="0 0 24 12", both percentages are refused and the size is 24
// by 12.
std::optional<engine::Vec2> svgSize(const std::string& document) {
    std::size_t start = document.find("<svg");
    if (start == std::string::npos)
        return std::nullopt;
    std::size_t end = document.find('>', start);
    if (end == std::string::npos)
        return std::nullopt;
    std::string_view tag = std::string_view(document).substr(start + 4, end - start - 4);

    std::optional<float> width;
    std::optional<float> height;
    if (auto text = attribute(tag, "width"))
        width = parseLength(*text);
    if (auto text = attribute(tag, "height"))
        height = parseLength(*text);
    if (width && height)
        return engine::Vec2{*width, *height};

    // viewBox="min-x min-y width height", separated by spaces and/or commas.
    auto viewBox = attribute(tag, "viewBox");
    if (!viewBox)
        return std::nullopt;
    std::string numbers(*viewBox);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    float values[4] = {};
    std::string_view rest = numbers;
    for (float& value : values) {
        // The min covers a list that ends early: find_first_not_of gives npos, the whole rest is
        // dropped, and from_chars fails on the empty text.
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc())
            return std::nullopt;
        rest.remove_prefix(static_cast<std::size_t>(next - rest.data()));
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return engine::Vec2{width.value_or(values[2]), height.value_or(values[3])};
}

std::optional<engine::Vec2> pngSize(const std::string& contents) {
    // At most the first 64 bytes are handed over, since the header sits at the front. A file named
    // .png that holds another format is refused below.
    auto header = ImageHeader::read(
        {reinterpret_cast<const std::uint8_t*>(contents.data()), std::min<std::size_t>(contents.size(), 64)});
    if (!header || header->format != ImageHeader::Format::Png)
        return std::nullopt;
    return engine::Vec2{static_cast<float>(header->width), static_cast<float>(header->height)};
}

SpriteRef load(const std::filesystem::path& path, std::string_view name) {
    bool svg = path.extension() == ".svg";
    std::string contents = readHead(path, svg);
    std::optional<engine::Vec2> size = svg ? svgSize(contents) : pngSize(contents);
    if (!size) {
        engine::Log::warning(fmt::format("Sprite '{}': cannot read the size of {}", name, path.string()));
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(name);
    sprite->path = path.string();
    sprite->naturalSize = *size;
    return sprite;
}

// Whether a search folder has a sprite of this name; asked once per name.
bool exists(std::string_view name) {
    auto& known = state().present;
    if (const auto found = known.find(name); found != known.end())
        return found->second;
    bool found = false;
    for (const auto& folder : state().folders)
        for (const char* extension : {".svg", ".png"}) {
            std::error_code error;
            found =
                found || std::filesystem::is_regular_file(folder / (std::string(name) + extension), error);
        }
    known.emplace(std::string(name), found);
    return found;
}

// The folder counts before the extension: x.png in the first folder wins over x.svg in the second,
// and x.svg over x.png in the same folder. The first file that exists ends the search, even when
// its size cannot be read.
SpriteRef find(std::string_view name) {
    for (const auto& folder : state().folders)
        for (const char* extension : {".svg", ".png"}) {
            std::filesystem::path path = folder / (std::string(name) + extension);
            std::error_code error;
            if (std::filesystem::is_regular_file(path, error))
                return load(path, name);
        }
    engine::Log::warning(fmt::format("Sprite '{}' not found", name));
    return nullptr;
}

} // namespace

SpriteRef SpriteLibrary::get(std::string_view name) {
    auto& sprites = state().sprites;
    if (auto found = sprites.find(name); found != sprites.end())
        return found->second;
    SpriteRef sprite = find(name);
    sprites.emplace(std::string(name), sprite);
    return sprite;
}

// First strips a language ending, then looks for the variant in use. For "banner_nice_fr" the
// character before "fr" is '_', so the base is "banner_nice"; in German "banner_nice_de" is tried,
// and without it the base sprite is fetched.
SpriteRef SpriteLibrary::localized(const SpriteRef& sprite) {
    if (!sprite)
        return sprite;
    const auto& translator = i18n::Translator::instance();
    std::string_view base = sprite->name;
    for (const std::string& language : translator.languages())
        if (language != i18n::Translator::source && base.size() > language.size() + 1 &&
            base.ends_with(language) && base[base.size() - language.size() - 1] == '_') {
            base.remove_suffix(language.size() + 1);
            break;
        }
    if (translator.language() != i18n::Translator::source) {
        // Asked through `exists` first, because `get` would log a warning for each variant that is
        // missing.
        const std::string variant = fmt::format("{}_{}", base, translator.language());
        if (exists(variant))
            return get(variant);
    }
    // An equal length means nothing was stripped, so the caller's own sprite goes back without a
    // lookup, which also suits one made from a picture that no folder holds.
    return base.size() == sprite->name.size() ? sprite : get(base);
}

void SpriteLibrary::setSearchPaths(std::vector<std::filesystem::path> folders) {
    state().folders = std::move(folders);
    state().sprites.clear();
    state().present.clear();
}

std::vector<std::filesystem::path> SpriteLibrary::defaultSearchPaths() {
    return {std::filesystem::path(ASSET_DIR) / "sprites",
            std::filesystem::path(GENERATED_ASSET_DIR) / "sprites"};
}

// Bytes become a surface in the format the decoder chooses, then one in RGBA, then tightly packed
// rows. The header is judged first so that a small file claiming huge dimensions is not decoded;
// at 4096 a side the pixels take 4096 * 4096 * 4 bytes, 64 MiB.
PictureRef decodePicture(std::span<const std::uint8_t> bytes) {
    std::optional<ImageHeader> header = ImageHeader::read(bytes);
    if (!header) {
        engine::Log::warning("decodePicture: not a PNG or JPEG image");
        return nullptr;
    }
    if (header->width > maxDecodedPictureSide || header->height > maxDecodedPictureSide) {
        engine::Log::warning(
            fmt::format("decodePicture: a {}x{} image is larger than {} pixels a side; refused",
                        header->width, header->height, maxDecodedPictureSide));
        return nullptr;
    }
    // SDL_RWFromConstMem takes the length as an int, so a longer span would be cut by the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return nullptr;

    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded =
        header->format == ImageHeader::Format::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(stream);
    if (!decoded) {
        engine::Log::warning(fmt::format("decodePicture: {}", IMG_GetError()));
        return nullptr;
    }
    // RGBA32 names the byte order in memory, red first, on little and big endian machines alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        engine::Log::warning(fmt::format("decodePicture: {}", SDL_GetError()));
        return nullptr;
    }
    auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(rgba->h));
    // Copied row by row because a surface's pitch may exceed width * 4; the padding must not reach
    // the packed pixels.
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row)
        std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(row),
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(row) * rgba->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba);
    int width = rgba->w;
    int height = rgba->h;
    SDL_FreeSurface(rgba);
    return Picture::make(width, height, std::move(pixels));
}

} // namespace render

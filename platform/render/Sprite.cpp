/*
 * Turns raw RGBA bytes into shared, read-only pictures with an id of their own, after checking the
 * bytes against the stated size, and wraps such a picture in a sprite that shares its pixels.
 */
#include "platform/render/Sprite.h"

#include "platform/log/Log.h"

#include <atomic>
#include <fmt/format.h>

namespace render {

std::shared_ptr<const Picture> Picture::make(int width, int height, std::vector<std::uint8_t> rgba) {
    // The sides are widened before multiplying, so that a large width times height cannot overflow
    // int. A 2x2 picture needs exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        engine::Log::warning(fmt::format("Picture: {}x{} does not match {} bytes of RGBA; no picture made",
                                         width, height, rgba.size()));
        return nullptr;
    }
    // Ids start at 1 so that 0 never names a live picture.
    static std::atomic<std::uint64_t> nextId{1};
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba = std::move(rgba);
    picture->id = nextId.fetch_add(1, std::memory_order_relaxed);
    return picture;
}

std::shared_ptr<const Sprite> Sprite::fromPicture(std::string name, std::shared_ptr<const Picture> picture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    // The size is read before the move below empties the pointer. Without a picture it stays 0x0.
    if (picture)
        sprite->naturalSize = {static_cast<float>(picture->width), static_cast<float>(picture->height)};
    sprite->picture = std::move(picture);
    return sprite;
}

} // namespace render

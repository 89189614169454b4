// A steady frame allocates nothing: once a screen has opened, the logic of the frames of play
// between its events (a ball's ring emptying, the clock counting down, the loops swaying) and the
// whole frame of a screen at rest, as a window runs it (its logic, the fingerprint of its picture,
// the drawing when that changed), make no heap allocation. Counted by this program's operator new.

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "core/GameServices.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/FrameFingerprint.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlBackend.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/Random.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <new>

// The replaced operators pair malloc with free; GCC sees the inlined delete of a `new`
// expression calling free and warns of a mismatch that is none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* counted(std::size_t size) noexcept {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

// Every form of new and delete but the over-aligned ones, all on malloc and free.
void* operator new(std::size_t size) {
    if (void* memory = counted(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* memory = counted(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace {

constexpr double frame = 1.0 / 60;

class SteadyFrames : public ::testing::Test {
protected:
    SteadyFrames() {
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::LinkOpener::setLaunchEnabled(false);
        engine::Random::seed(5);
        engine::SettingsStore::instance().setInt("RatePopup", 1);
        app::registerScenes(engine, app::Options{});
    }
    ~SteadyFrames() override { GameServices::Reset(); }

    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += frame)
            engine.runFrame(frame);
    }
    enum class Drawn { No, AsAWindowDoes };
    // The heap allocations of `frames` frames: the engine's frame and, as a window runs them, the
    // picture's fingerprint that tells whether it changed and, when it did, the drawing.
    long allocationsOver(int frames, Drawn drawn) {
        // The first frames drawn make the textures a screen keeps.
        for (int i = 0; i < 10; ++i) {
            engine.runFrame(frame);
            drawFrame();
        }
        allocations = 0;
        counting = true;
        for (int i = 0; i < frames; ++i) {
            engine.runFrame(frame);
            if (drawn == Drawn::AsAWindowDoes)
                drawFrame();
        }
        counting = false;
        return allocations;
    }
    void drawFrame() {
        render::FrameFingerprint fingerprint;
        render::SceneRenderer::render(engine, fingerprint);
        if (fingerprint.value() == shown_)
            return;
        shown_ = fingerprint.value();
        backend_->beginFrame();
        render::SceneRenderer::render(engine, backend_->painter());
    }

    engine::Engine engine;
    std::unique_ptr<render::SdlBackend> backend_ = render::SdlBackend::createOffscreen(engine);
    std::uint64_t shown_ = 0;
};

TEST_F(SteadyFrames, PlayBetweenItsEventsAllocatesNothing) {
    engine.loadScene(2);
    runFor(9.0);
    // 1 s of play, within one ball's clock (a ball every 3.65 s): its ring empties, the clock
    // counts down, the fireflies sway.
    EXPECT_EQ(allocationsOver(30, Drawn::No), 0);
}

TEST_F(SteadyFrames, AScreenAtRestAllocatesNothing) {
    engine.loadScene(1);
    runFor(3);
    EXPECT_EQ(allocationsOver(60, Drawn::AsAWindowDoes), 0);
}

} // namespace

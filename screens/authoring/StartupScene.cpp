#include "screens/authoring/StartupScene.h"

#include "ads/AdvertisingSetup.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/Text.h"
#include "screens/AudioManager.h"
#include "screens/CanvasScaleHandler.h"
#include "screens/GameConfigs.h"
#include "screens/PortraitUIScaler.h"
#include "screens/authoring/AuthoringKit.h"
#include "services/AnalyticsManager.h"
#include "services/NotificationManager.h"
#include "services/RemoteConfigManager.h"

#include <array>
#include <optional>
#include <string>

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

using namespace authoring;

const Color skyFallback = Color::hex(0x5A2ED0);
constexpr std::array<const char*, 5> letters{"B", "I", "N", "G", "O"};
constexpr std::array<const char*, 5> balls{"ball_b", "ball_i", "ball_n", "ball_g", "ball_o"};
constexpr float loadSeconds = 2.8f; // the bar is full a little before the menu opens at 3 s

// The title's entrance: the object grows from nothing after `delay` (ease-out-back).
class PopInOnStart : public engine::Component {
public:
    float delay = 0;

protected:
    void start() override { tween::popIn(object(), 0.4f).setDelay(delay); }
};

// The loading bar's fill runs from empty to full while the start-up screen waits.
class LoadingFill : public engine::Component {
public:
    float seconds = 1;

protected:
    void start() override {
        auto* image = object().getComponent<engine::Image>();
        if (!image)
            return;
        image->setFillAmount(0);
        tween::valueTo(object(), 0, 1, seconds)
            .setEase(tween::Ease::OutQuad)
            .setOnUpdate([image](float amount) { image->setFillAmount(amount); });
    }
};

void buildTitle(Object& frame) {
    Object& title = pin(frame, "Title", {0.5f, 0.62f}, {0, 0}, {1000, 460});
    Object& ribbon = place(title, "Ribbon", {0, -150}, {1000, 230});
    decoration(ribbon, "startup_ribbon", titleGold);
    ribbon.addComponent<PopInOnStart>().delay = 0.75f;
    auto& tagline = label(ribbon, "Tagline", {0, 14}, {740, 120}, tr("title.tagline"), 52, white, 4);
    tagline.wrap = false;

    for (std::size_t i = 0; i < letters.size(); ++i) {
        const float x = (static_cast<float>(i) - 2) * 180;
        const float y = 70 + (i % 2 == 0 ? 0.0f : 26.0f);
        Object& ball = place(title, std::string("Ball_") + letters[i], {x, y}, {200, 200});
        decoration(ball, balls[i], titleGold);
        label(ball, "Letter", {0, 2}, {200, 200}, verbatim(letters[i]), 104, ink);
        ball.addComponent<PopInOnStart>().delay = 0.1f + 0.12f * static_cast<float>(i);
    }
}

void buildLoading(Object& frame) {
    Object& loading = pin(frame, "Loading", {0.5f, 0.2f}, {0, 0}, {700, 200});
    Object& track = place(loading, "Track", {0, 20}, {700, 60});
    decoration(track, "startup_loading_track", Color{0, 0, 0, 0.4f});
    Object& fill = place(track, "Fill", {0, 0}, {700, 60});
    auto& fillImage = decoration(fill, "startup_loading_fill", titleGold);
    fillImage.filled = true;
    fillImage.fill.method = render::FillMethod::Horizontal;
    fill.addComponent<LoadingFill>().seconds = loadSeconds;
    label(loading, "Label", {0, -60}, {700, 80}, tr("common.loading"), 48, white, 3);
}

// Balls drifting in the corners, pinned to the screen's edges so they frame any shape.
void buildCornerBalls(Object& root) {
    struct Corner {
        const char* sprite;
        const char* number;
        Vec2 anchor;
        Vec2 position;
        float size;
    };
    const std::array<Corner, 4> corners{{{"ball_i", "23", {0, 1}, {90, -170}, 210},
                                         {"ball_g", "51", {1, 1}, {-110, -330}, 170},
                                         {"ball_b", "7", {0, 0}, {120, 300}, 180},
                                         {"ball_o", "68", {1, 0}, {-90, 170}, 220}}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Corner& corner = corners[i];
        Object& ball = pin(root, "CornerBall_" + std::to_string(i), corner.anchor, corner.position,
                           {corner.size, corner.size});
        decoration(ball, corner.sprite, titleGold).color = Color{1, 1, 1, 0.85f};
        label(ball, "Number", {0, 2}, {corner.size, corner.size}, verbatim(corner.number), corner.size * 0.4f,
              ink);
        // Endless: the start-up screen gives way to the menu after 3 s.
        auto& sway = ball.addComponent<engine::LoopAnimation>();
        sway.style = engine::LoopAnimation::Style::Wobble;
        sway.period = 2.6f + 0.4f * static_cast<float>(i);
        sway.amplitude = 0.2f;
        sway.playing = true;
    }
}

void buildAudio(Object& root) {
    Object& audio = root.createChild("AudioManager");
    auto& effects = audio.createChild("Effects").addComponent<engine::AudioSource>();
    auto& music = audio.createChild("Music").addComponent<engine::AudioSource>();
    auto& manager = audio.addComponent<AudioManager>();
    manager.audioSource = engine::ref(&effects);
    manager.bgmAudioSource = engine::ref(&music);
    // No music clip: the start-up screen is silent, and the menu's music starts 3 s later.
}

} // namespace

void buildStartupScene(Object& root) {
    root.addComponent<engine::CanvasScaler>();
    root.addComponent<CanvasScaleHandler>();

    decoration(cover(root, "Background"), "startup_bg", skyFallback);
    buildCornerBalls(root);

    // The 9:16 frame the title and the loading bar sit in, fitted to the screen.
    Object& frame = place(root, "Splash", {0, 0}, {1080, 1920});
    auto& fit = frame.addComponent<PortraitUIScaler>();
    fit.uiElement = frame.handle();
    buildTitle(frame);
    buildLoading(frame);

    buildAudio(root);

    // The start-up object and the services and adverts live for the whole run, on two objects: the
    // start-up scene loaded again brings a second set of services, whose object the analytics
    // manager destroys as a duplicate, and that must not take the controller that loads the menu.
    root.createChild("GameConfigs").addComponent<GameConfigs>();
    Object& services = root.createChild("Services");
    services.addComponent<AnalyticsManager>();
    services.addComponent<NotificationManager>();
    services.addComponent<RemoteConfigManager>();
    addAdvertisingComponents(services);
}

/*
 * Builds a small showcase under the given root: a background, texts, a panel with a star and a
 * ball, and a button. After that the button's handlers do the work: a click raises a shared count,
 * writes it into two texts and tweens the ball, while a press tweens the button itself. The
 * handlers keep weak references to these objects and check each one before using it.
 */
#include "app/DemoScene.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

namespace app {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

// Sets position and size but leaves the anchors as createChild made them, so the numbers are
// relative to the parent.
Object& place(Object& parent, const char* name, Vec2 position, Vec2 size) {
    Object& object = parent.createChild(name);
    object.setAnchoredPosition(position);
    object.rect().sizeDelta = size;
    return object;
}

// Returns the text component rather than its object, so the caller can adjust it or keep a
// reference for later updates.
engine::Text& label(Object& parent, const char* name, Vec2 position, Vec2 size, std::string text,
                    float fontSize, Color color) {
    auto& result = place(parent, name, position, size).addComponent<engine::Text>();
    result.text = std::move(text);
    result.fontSize = fontSize;
    result.bold = true;
    result.color = color;
    return result;
}

// The back key leaves the demo.
class QuitOnBack : public engine::Component {
protected:
    void update() override {
        if (engine().backKeyPressed())
            engine().quit();
    }
};

} // namespace

void buildDemoScene(Object& root) {
    root.addComponent<engine::CanvasScaler>();
    root.addComponent<QuitOnBack>();

    Object& background = root.createChild("Background");
    // Anchors in opposite corners with no extra size make the background cover the whole root,
    // whatever its size.
    background.rect().anchorMin = {0, 0};
    background.rect().anchorMax = {1, 1};
    background.rect().sizeDelta = {0, 0};
    background.addComponent<engine::Image>().color = Color::hex(0x2B1B6E);

    label(root, "Title", {0, 760}, {1000, 160}, "Bingo engine", 96, Color::hex(0xFFD34E));
    label(root, "Subtitle", {0, 650}, {1000, 80}, "Sprites, text, taps and tweens", 44, Color::white());

    Object& panel = place(root, "Panel", {0, 150}, {900, 600});
    panel.addComponent<engine::Image>().sprite = render::SpriteLibrary::get("demo_panel");

    Object& star = place(panel, "Star", {-250, 100}, {200, 200});
    star.addComponent<engine::Image>().sprite = render::SpriteLibrary::get("demo_star");
    auto& pulse = star.addComponent<engine::LoopAnimation>();
    pulse.playing = true;

    Object& ball = place(panel, "Ball", {150, 100}, {160, 160});
    ball.addComponent<engine::Image>().sprite = render::SpriteLibrary::get("demo_ball");
    // A child of the ball, so the number moves and scales with it.
    auto& ballNumber = label(ball, "Number", {0, 0}, {160, 160}, "7", 64, Color::hex(0x1D2B53));
    ballNumber.blocksTaps = false;

    auto& counter = label(panel, "Counter", {0, -150}, {800, 100}, "Taps: 0", 60, Color::hex(0x1D2B53));

    Object& button = place(root, "TapButton", {0, -400}, {480, 140});
    button.addComponent<engine::Image>().sprite = render::SpriteLibrary::get("demo_button");
    label(button, "Label", {0, 0}, {440, 120}, "Tap me", 60, Color::white());
    // Shared ownership keeps the count alive in the click handler after this function has
    // returned; a captured reference to a local would dangle.
    auto taps = std::make_shared<int>(0);
    auto& tapButton = button.addComponent<engine::Button>();
    engine::WeakRef<Object> ballHandle = ball.handle();
    engine::WeakRef<engine::Text> counterHandle = engine::ref(&counter);
    engine::WeakRef<engine::Text> numberHandle = engine::ref(&ballNumber);
    tapButton.addClickHandler([taps, ballHandle, counterHandle, numberHandle] {
        ++*taps;
        if (counterHandle)
            counterHandle->text = "Taps: " + std::to_string(*taps);
        // Keeps the number from 1 to 75: the first tap shows 2, the 74th shows 75 and the 75th
        // shows 1.
        if (numberHandle)
            numberHandle->text = std::to_string(*taps % 75 + 1);
        if (Object* target = ballHandle.get()) {
            tween::scaleFrom(*target, engine::Vec3{0.4f, 0.4f, 1}, 0.35f).setEase(tween::Ease::OutBack);
            // Odd taps send the ball to x 250 and even taps back to 150, where it was placed; y
            // stays 100.
            float x = *taps % 2 == 0 ? 150.0f : 250.0f;
            tween::moveTo(*target, engine::Vec3{x, 100, 0}, 0.5f).setEase(tween::Ease::OutQuad);
        }
    });
    engine::WeakRef<Object> buttonHandle = button.handle();
    tapButton.addPointerDownHandler([buttonHandle] {
        if (Object* target = buttonHandle.get()) {
            // The shrink lasts 0.025 s and the return starts at 0.05 s, so the two tweens do not
            // set the scale at the same time. The return is timed and does not wait for the
            // release.
            tween::scaleTo(*target, engine::Vec3{0.9f, 0.9f, 1}, 0.025f).setEase(tween::Ease::Linear);
            tween::scaleTo(*target, engine::Vec3{1, 1, 1}, 0.25f)
                .setDelay(0.05f)
                .setEase(tween::Ease::OutBounce);
        }
    });

    label(root, "Hint", {0, -700}, {1000, 80}, "Escape quits", 40, Color::hex(0xB8B0E0));
}

} // namespace app

#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"

#include <array>

class GameController;
namespace engine {
class Button;
class CanvasGroup;
class Object;
class ScrollView;
} // namespace engine

// Switches the dual-card view between its two cards. The cards sit side by side in a horizontally
// scrolling content: at x 0 card 1 is in view, at x -`cardStep` card 2. Only the card in view is
// shown, so only it takes taps; while the content slides both are shown and the cards take no taps.
// A card's tab slides to it; a swipe shows both cards while it drags and settles on the nearer one.
// Once a slide ends, the game makes that card current (`MoveToFirstBoard`, `MoveToSecondBoard`).
class DualCardSwitcher : public engine::Component {
public:
    engine::WeakRef<GameController> game;
    engine::WeakRef<engine::Object> content;
    std::array<engine::WeakRef<engine::Object>, 2> views;
    std::array<engine::WeakRef<engine::Button>, 2> tabs;
    engine::WeakRef<engine::CanvasGroup> cards; // blocks the cards' taps while the content slides
    engine::WeakRef<engine::ScrollView> scroll;
    render::SpriteRef tabSprite, activeTabSprite;
    float cardStep = 1080;
    float slideSeconds = 0.3f;

    // Slides the content to card `card` (1 or 2) and makes it current once it is in view.
    void ShowCard(int card);
    // A swipe begins: both cards show and a slide still running stops.
    void BeginDrag();
    // A swipe ends: slides to the card nearer to the content's position.
    void EndDrag();

    // Both cards in view side by side (a landscape screen), each taking its own taps: the content
    // stays at card 1's place, nothing slides and swipes move nothing; a card's tab (or Tab) makes
    // it current at once. Off again, card 1 or 2 slides into view as the game has it current.
    void setSideBySide(bool sideBySide);
    bool sideBySide() const { return sideBySide_; }

protected:
    void update() override;
    bool needsFrames() const override { return false; }

private:
    void showBoth();
    bool sideBySide_ = false;
};

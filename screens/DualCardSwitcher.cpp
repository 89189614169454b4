/*
 * Switches between two cards, either by sliding one strip or by keeping both in view. Tabs and the
 * end of a drag lead to ShowCard, which animates `content` and tells the game controller of the
 * new card once the slide is complete. In side-by-side mode the controller is told at once and
 * showBoth holds the strip at its start, again on each update.
 */
#include "screens/DualCardSwitcher.h"

#include "core/GameController.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

void DualCardSwitcher::ShowCard(int card) {
    engine::Object* slider = content.get();
    if (!slider || !game)
        return;
    if (sideBySide_) {
        if (auto* controller = game.get()) {
            if (card == 1)
                controller->MoveToFirstBoard();
            else
                controller->MoveToSecondBoard();
        }
        // Runs after the controller's move, which may have hidden the other card.
        showBoth();
        return;
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        const bool chosen = static_cast<int>(i) + 1 == card;
        // Both cards must be visible while the strip passes from one to the other.
        if (engine::Object* view = views[i].get())
            view->setActive(true);
        if (auto* tab = tabs[i].get()) {
            tab->setInteractable(!chosen);
            if (auto* picture = tab->object().getComponent<engine::Image>(); picture && tabSprite)
                picture->sprite = chosen ? activeTabSprite : tabSprite;
        }
    }
    // The cards take no input until the slide completes, as the controller still has the old card
    // as current until then.
    if (auto* group = cards.get())
        group->interactable = false;
    tween::cancelAll(*slider);
    const engine::Vec2 from = slider->anchoredPosition();
    // Card 1 rests at x 0 and card 2 one `cardStep` to the left; y is kept.
    const engine::Vec2 to{card == 1 ? 0 : -cardStep, from.y};
    tween::valueTo(*slider, from, to, slideSeconds)
        .setEase(tween::Ease::OutQuad)
        .setOnUpdate([target = content](engine::Vec2 position) {
            if (engine::Object* live = target.get())
                live->setAnchoredPosition(position);
        })
        .setOnComplete([self = engine::ref(this), card] {
            DualCardSwitcher* switcher = self.get();
            if (!switcher)
                return;
            if (auto* controller = switcher->game.get()) {
                if (card == 1)
                    controller->MoveToFirstBoard();
                else
                    controller->MoveToSecondBoard();
            }
            if (auto* group = switcher->cards.get())
                group->interactable = true;
        });
}

void DualCardSwitcher::BeginDrag() {
    for (const auto& view : views)
        if (engine::Object* shown = view.get())
            shown->setActive(true);
    // A slide still running would pull the strip against the player's finger.
    if (engine::Object* slider = content.get())
        tween::cancelAll(*slider);
}

void DualCardSwitcher::EndDrag() {
    // Settles on the nearer card: 0.3 goes to card 1, while exactly 0.5 goes to card 2.
    if (auto* view = scroll.get())
        ShowCard(view->horizontalNormalizedPosition() < 0.5f ? 1 : 2);
}

void DualCardSwitcher::setSideBySide(bool sideBySide) {
    if (sideBySide == sideBySide_)
        return;
    // Set before ShowCard below, which branches on it and must take the sliding path when the mode
    // is switched off.
    sideBySide_ = sideBySide;
    if (auto* view = scroll.get())
        view->setEnabled(!sideBySide);
    if (sideBySide) {
        showBoth();
        return;
    }
    const GameController* controller = game.get();
    // Returns to the card the game has as current, or to card 1 without a controller.
    ShowCard(controller && controller->atSecondBoard ? 2 : 1);
}

void DualCardSwitcher::update() {
    // The game hides the card that is not current when it changes cards: both stay in view.
    if (sideBySide_)
        showBoth();
}

void DualCardSwitcher::showBoth() {
    for (const auto& view : views)
        if (engine::Object* shown = view.get(); shown && !shown->activeSelf())
            shown->setActive(true);
    if (engine::Object* slider = content.get()) {
        tween::cancelAll(*slider);
        slider->setAnchoredPosition({0, slider->anchoredPosition().y});
    }
    // A slide cancelled above may have left the cards without input, so it is switched on again
    // here.
    if (auto* group = cards.get())
        group->interactable = true;
}

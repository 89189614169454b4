#include "screens/KeyboardNavigator.h"

#include "core/CellData.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Translator.h"
#include "platform/system/Announcer.h"
#include "platform/ui/AccessibleName.h"
#include "platform/ui/Text.h"
#include "screens/BallLook.h"
#include "screens/MenuScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

constexpr float ringPadding = 16;
// How far to the side of an arrow's direction a button may lie and still be its next one: twice
// as far aside as ahead (about 63 degrees either side).
constexpr float widestTurn = 2;

bool isDescendantOrSelf(const engine::Object* object, const engine::Object& ancestor) {
    for (; object; object = object->parent())
        if (object == &ancestor)
            return true;
    return false;
}

engine::Vec2 direction(engine::Key key) {
    switch (key) {
    case engine::Key::Left:
        return {-1, 0};
    case engine::Key::Right:
        return {1, 0};
    case engine::Key::Up:
        return {0, 1};
    default:
        return {0, -1};
    }
}

// How far `area` lies to the side of the line from `origin` along `heading`: none when the line
// crosses it, so that a wide button straight below (PLAY under a mode tile) counts as straight
// ahead although its centre is off to the side.
float sideGap(const engine::Rect& area, engine::Vec2 origin, engine::Vec2 heading) {
    const bool sideways = heading.x != 0;
    const float from = sideways ? area.y : area.x;
    const float to = from + (sideways ? area.height : area.width);
    const float at = sideways ? origin.y : origin.x;
    return std::max({from - at, at - to, 0.0f});
}

} // namespace

bool KeyboardNavigator::reachable(const engine::Button& button) const {
    if (!button.isActiveAndEnabled())
        return false;
    const engine::Object* hit = engine().hitTest(button.object().worldRect().center());
    return isDescendantOrSelf(hit, button.object());
}

bool KeyboardNavigator::tappable(const engine::Button& button) const {
    return button.acceptsInput() && reachable(button);
}

std::vector<engine::Button*> KeyboardNavigator::reachableButtons() const {
    std::vector<engine::Button*> all;
    engine().sceneRoot().getComponentsInChildren(all);
    engine().keptRoot().getComponentsInChildren(all);
    std::vector<engine::Button*> live;
    for (engine::Button* button : all)
        if (reachable(*button))
            live.push_back(button);
    return live;
}

void KeyboardNavigator::update() {
    if (engine().pointerPressed() && ringShown_) {
        ringShown_ = false;
        placeRing();
    }
    // A full-screen advert or form covers the app and keeps the keys to itself.
    if (engine().covered())
        return;
    // Most frames have no key down. While a field takes typed text its keys are its own.
    if (engine().anyKeyPressed() && !engine().takingText() && handleKeys())
        ringShown_ = true;
    // A panel that opened over the focused button (or a card that went out of view) takes the
    // focus to what can be tapped now.
    // Until a key moves it, a focus placed this way keeps following the first choice, so that a
    // panel still popping in gets its first button once it stands.
    if (ringShown_ && (autoFocused_ || lostFocus()))
        refocus();
    placeRing();
}

bool KeyboardNavigator::handleKeys() {
    using engine::Key;
    bool used = false;
    for (Key key :
         {Key::Left, Key::Right, Key::Up, Key::Down, Key::Enter, Key::Space, Key::Tab, Key::B, Key::P}) {
        if (!engine().keyPressed(key))
            continue;
        used = true;
        engine().settleLayout();
        switch (key) {
        case Key::Enter:
        case Key::Space: {
            engine::Object* target = focused_.get();
            engine::Button* button = target ? target->getComponent<engine::Button>() : nullptr;
            if (lostFocus())
                refocus(); // no focus yet: the first key only shows where it is
            else if (button && tappable(*button))
                press(*button, Focus::Moves);
            break;
        }
        case Key::B:
            if (engine::Button* button = claimButton.get(); button && tappable(*button))
                press(*button, Focus::Stays);
            break;
        case Key::P:
            if (engine::Button* button = pauseButton.get(); button && tappable(*button))
                press(*button, Focus::Stays);
            break;
        case Key::Tab:
            for (const auto& tab : cardTabs)
                if (engine::Button* button = tab.get(); button && tappable(*button)) {
                    press(*button, Focus::Stays);
                    break;
                }
            break;
        default:
            move(key);
            break;
        }
    }
    return used;
}

bool KeyboardNavigator::lostFocus() const {
    engine::Object* target = focused_.get();
    if (!target || !target->activeInHierarchy())
        return true;
    // Covered by something else; a button that only takes no input for a moment (a card sliding
    // into view) keeps the focus.
    const engine::Object* hit = engine().hitTest(target->worldRect().center());
    return !isDescendantOrSelf(hit, *target);
}

void KeyboardNavigator::refocus() {
    autoFocused_ = true;
    for (const auto& first : firstFocus)
        if (engine::Button* button = first.get(); button && reachable(*button)) {
            focused_ = button->object().handle();
            return;
        }
    std::vector<engine::Button*> buttons = reachableButtons();
    // A button that takes taps comes before one that does not (a locked powerup).
    std::stable_partition(buttons.begin(), buttons.end(),
                          [](const engine::Button* button) { return button->acceptsInput(); });
    focused_ = buttons.empty() ? engine::WeakRef<engine::Object>() : buttons.front()->object().handle();
}

void KeyboardNavigator::move(engine::Key key) {
    const std::vector<engine::Button*> buttons = reachableButtons();
    engine::Object* from = focused_.get();
    if (!from || lostFocus()) {
        // The first key (or one after the focused button went away) focuses the first choice.
        refocus();
        return;
    }
    const engine::Vec2 origin = from->worldRect().center();
    const engine::Vec2 heading = direction(key);
    engine::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Button* button : buttons) {
        if (&button->object() == from)
            continue;
        const engine::Rect area = button->object().worldRect();
        const engine::Vec2 offset = area.center() - origin;
        const float along = offset.x * heading.x + offset.y * heading.y;
        if (along <= 1)
            continue;
        const float across = sideGap(area, origin, heading);
        // Only what lies in the arrow's direction as a player sees it: a button far more to the
        // side than ahead belongs to another row or column, and the focus stays rather than jump.
        if (across > widestTurn * along)
            continue;
        // Straight ahead beats a little closer but off to the side.
        const float score = along + 2.5f * across;
        if (score < bestScore) {
            bestScore = score;
            best = button;
        }
    }
    if (best) {
        focused_ = best->object().handle();
        autoFocused_ = false;
    }
}

void KeyboardNavigator::press(engine::Button& button, Focus focus) {
    if (focus == Focus::Moves) {
        focused_ = button.object().handle();
        autoFocused_ = false;
    }
    // The same press and release as a tap, so the button gives its press feedback.
    const engine::WeakRef<engine::Button> live = engine::ref(&button);
    button.pointerDown();
    if (engine::Button* still = live.get())
        still->pointerUp(true);
}

void KeyboardNavigator::placeRing() {
    engine::Object* ring = focusRing.get();
    if (!ring)
        return;
    engine::Object* target = focused_.get();
    const bool shown = ringShown_ && target && target->activeInHierarchy();
    if (ring->activeSelf() != shown)
        ring->setActive(shown);
    if (!shown) {
        announced_ = {};
        return;
    }
    if (announced_.get() != target) {
        announced_ = target->handle();
        engine::Announcer::say(FocusLabel(*target));
    }
    const engine::Rect area = target->worldRect();
    ring->setWorldPosition({area.center().x, area.center().y, 0});
    const engine::Vec3 scale = ring->parent() ? ring->parent()->lossyScale() : engine::Vec3{1, 1, 1};
    ring->rect().sizeDelta = {(area.width + 2 * ringPadding) / (scale.x != 0 ? scale.x : 1),
                              (area.height + 2 * ringPadding) / (scale.y != 0 ? scale.y : 1)};
}

std::string KeyboardNavigator::FocusLabel(const engine::Object& target) {
    if (const CellData* cell = target.getComponentInParent<CellData>()) {
        std::string ball = BallLook::Caption(cell->value, MenuScript::myGameType);
        if (!cell->occupied)
            return ball;
        return i18n::Translator::instance().text(
            i18n::tr("announce.cell_daubed").arg("ball", std::move(ball)));
    }
    if (const auto* accessible = target.getComponent<engine::AccessibleName>();
        accessible && !accessible->name.empty())
        return i18n::Translator::instance().text(accessible->name);
    std::vector<engine::Text*> texts;
    target.getComponentsInChildren(texts);
    std::string label;
    for (const engine::Text* text : texts) {
        if (!text->object().activeInHierarchy() || text->text.empty())
            continue;
        label += label.empty() ? text->text : ", " + text->text;
    }
    return label.empty() ? target.name() : label;
}

nlohmann::json KeyboardNavigator::inspect() const {
    const engine::Object* target = focused_.get();
    return {{"focused", target ? nlohmann::json(target->name()) : nlohmann::json(nullptr)},
            {"ringShown", ringShown_}};
}

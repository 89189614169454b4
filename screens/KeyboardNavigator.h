#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Button.h"

#include <string>
#include <vector>

// Keyboard play. The arrow keys move a focus over the buttons the player sees now (the card's cells,
// daubed ones too, the bingo button, the pause button, the buttons of an open panel): to the nearest
// one in the arrow's direction. Enter or Space taps the focused button; B taps the bingo button, P the
// pause button and Tab the tab of the other card, whenever the player could tap them. Escape stays
// the back key and is not handled here. A button counts as tappable when it takes input and a tap
// at its centre would reach it, so whatever covers the screen (a panel, an advert) keeps the focus
// on itself. The focus ring shows only after a key was used, and hides again at the next tap.
class KeyboardNavigator : public engine::Component {
public:
    engine::WeakRef<engine::Object> focusRing;             // authored: drawn over the focused button
    engine::WeakRef<engine::Button> claimButton;           // authored (game screen): B
    engine::WeakRef<engine::Button> pauseButton;           // authored (game screen): P
    std::vector<engine::WeakRef<engine::Button>> cardTabs; // authored (two cards): Tab
    // Where the focus goes first: the first of these that is tappable (a card's centre cell).
    std::vector<engine::WeakRef<engine::Button>> firstFocus;

    engine::Object* focused() const { return focused_.get(); }
    // What a screen reader hears when the focus lands on `target`: a card cell's ball ("B 12",
    // with ", daubed" once daubed), else its accessible name (an icon button's), else the texts
    // the button shows, else its object's name.
    static std::string FocusLabel(const engine::Object& target);
    nlohmann::json inspect() const override;

public:
    // It reacts to keys and to what other frames change, never on its own.
    bool needsFrames() const override { return false; }

protected:
    void update() override;

private:
    // Shown and not covered: the focus may rest on it (a daubed cell, the current card's tab).
    bool reachable(const engine::Button& button) const;
    // Reachable and taking input: Enter, Space and the shortcuts press it.
    bool tappable(const engine::Button& button) const;
    std::vector<engine::Button*> reachableButtons() const;
    // Acts on the keys that went down this frame; true when one of them is a key it handles.
    bool handleKeys();
    enum class Focus { Moves, Stays };
    void move(engine::Key key);
    // Focuses the first tappable of `firstFocus`, else the first tappable button in tree order.
    void refocus();
    // The focused button is gone, hidden or covered.
    bool lostFocus() const;
    void press(engine::Button& button, Focus focus);
    void placeRing();

    engine::WeakRef<engine::Object> focused_;
    bool ringShown_ = false;
    bool autoFocused_ = false;                  // placed by `refocus`, not by a key
    engine::WeakRef<engine::Object> announced_; // the focused button last announced
};

#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

// The page that asks for the nickname the day's board shows, the first time a daily game is sent:
// typed on its on-screen keypad or a keyboard (letters, Backspace, Enter), kept in the settings
// store ("Nickname").
// Sending is the player's choice: closing the page sends nothing.
class NicknamePrompt : public engine::Component {
public:
    static constexpr std::size_t ShortestNickname = 3;
    static constexpr std::size_t LongestNickname = 16;

    // Authored with the screen.
    engine::WeakRef<engine::Text> nicknameText;
    engine::WeakRef<engine::Text> messageText;
    // Run after a nickname was chosen.
    std::function<void()> chosen;

    void Type(char character);
    void Delete();
    // Keeps the nickname and sends the game; refused with a message unless it is 3 to 16 long.
    void Confirm();
    void Close();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;
    void onDisable() override;
    // Takes what the keyboard typed this frame.
    void update() override;
    // Keys come with input events, which bring frames of their own.
    bool needsFrames() const override { return false; }

private:
    void Show();

    std::string typed;
};

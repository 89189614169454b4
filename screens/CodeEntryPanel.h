#pragma once

#include "rules/Gametype.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

// The menu's page for entering a game code: the player picks the code's mode (S-50 to D-75) and
// taps its six characters on a keypad; Deal opens that game again as a practice game.
class CodeEntryPanel : public engine::Component {
public:
    // Authored with the screen: the code as typed so far, the message line, the four mode buttons'
    // faces in `Gametype` order and their two looks.
    engine::WeakRef<engine::Text> codeText;
    engine::WeakRef<engine::Text> messageText;
    std::vector<engine::WeakRef<engine::Image>> modeButtons;
    engine::Color modeColor;
    engine::Color selectedModeColor;

    void SelectMode(Gametype mode);
    // Adds a character of the code's alphabet; ignored once six are typed.
    void Type(char character);
    void Delete();
    void Deal();
    void Close();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;

private:
    void Show(i18n::Message message = {});

    Gametype mode = Gametype::SingleCardEasy;
    std::string typed;
};

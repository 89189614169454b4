/*
 * Keeps an edited copy of the nickname in `typed`, seeded from the board client whenever the page
 * is enabled. Keyboard characters go through the same `Type` and `Delete` that are public for the
 * keypad, and each edit ends in `Show`. `Confirm` alone hands the name to the client; `Close`
 * leaves the client untouched.
 */
#include "online/NicknamePrompt.h"

#include "online/DailyBoardClient.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/i18n/Message.h"

#include <cctype>

namespace {

bool allowed(char character) {
    // `std::isalnum` is undefined for negative values, which a plain `char` may hold for bytes
    // above 127.
    const auto byte = static_cast<unsigned char>(character);
    return std::isalnum(byte) || character == ' ' || character == '_' || character == '-';
}

} // namespace

void NicknamePrompt::onEnable() {
    engine().setTakingText(true);
    typed = DailyBoardClient::instance().nickname();
    if (auto* text = messageText.get())
        text->setMessage(i18n::tr("board.nickname_hint"));
    Show();
}

void NicknamePrompt::onDisable() {
    engine().setTakingText(false);
}

void NicknamePrompt::update() {
    const engine::Engine& input = engine();
    // Characters outside the nickname's alphabet (accents, other scripts) are left out by `Type`,
    // a byte at a time; Backspace takes one back where it came among them.
    for (char character : input.textTyped()) {
        if (character == '\b')
            Delete();
        else
            Type(character);
    }
    // Enter is read after the characters, so letters typed in the same frame still count.
    if (input.keyPressed(engine::Key::Enter))
        Confirm();
}

void NicknamePrompt::Type(char character) {
    if (!allowed(character) || typed.size() >= LongestNickname || (typed.empty() && character == ' '))
        return;
    typed += character;
    Show();
}

void NicknamePrompt::Delete() {
    if (!typed.empty())
        typed.pop_back();
    Show();
}

void NicknamePrompt::Confirm() {
    // Trailing spaces go before the length check: "ab " counts as 2 and is refused.
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    if (typed.size() < ShortestNickname) {
        if (auto* text = messageText.get())
            text->setMessage(i18n::tr("board.nickname_too_short"));
        Show();
        return;
    }
    DailyBoardClient::instance().chooseNickname(typed);
    // The page is already inactive when `chosen` runs.
    object().setActive(false);
    if (chosen)
        chosen();
}

void NicknamePrompt::Close() {
    object().setActive(false);
}

void NicknamePrompt::Show() {
    if (auto* text = nicknameText.get())
        text->setText(typed.empty() ? std::string("_") : typed);
}

nlohmann::json NicknamePrompt::inspect() const {
    return {{"typed", typed}};
}

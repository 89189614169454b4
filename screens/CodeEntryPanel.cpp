/*
 * Builds a game code from a chosen mode and typed characters, and starts the game it stands for.
 * Each edit changes `mode` or `typed` and then calls Show, which redraws the code, the message and
 * the mode buttons from those two fields. Opening the page clears the characters but keeps the
 * mode.
 */
#include "screens/CodeEntryPanel.h"

#include "platform/engine/Object.h"
#include "records/GameCode.h"
#include "screens/DealtGameStart.h"

#include <nlohmann/json.hpp>

void CodeEntryPanel::onEnable() {
    typed.clear();
    Show();
}

void CodeEntryPanel::SelectMode(Gametype chosen) {
    mode = chosen;
    Show();
}

void CodeEntryPanel::Type(char character) {
    // This length limit also protects Show, whose count of blanks would wrap round if `typed` grew
    // past SeedLength.
    if (typed.size() < GameCode::SeedLength && GameCode::Alphabet.find(character) != std::string_view::npos)
        typed.push_back(character);
    Show();
}

void CodeEntryPanel::Delete() {
    if (!typed.empty())
        typed.pop_back();
    Show();
}

void CodeEntryPanel::Deal() {
    // The code is parsed without the hyphen that Show puts in for display.
    const auto code = GameCode::Parse(GameCode::Prefix(mode) + typed);
    if (!code) {
        Show(i18n::tr("code.six_characters"));
        return;
    }
    StartDealtGame(engine(), code->mode, code->seed, RecordKind::Practice);
}

void CodeEntryPanel::Close() {
    object().setActive(false);
}

void CodeEntryPanel::Show(i18n::Message message) {
    std::string shown = GameCode::Prefix(mode) + "-" + typed;
    // Pads to full length: two characters typed out of six leave four underscores.
    shown.append(GameCode::SeedLength - typed.size(), '_');
    if (auto* text = codeText.get())
        text->setText(shown);
    // A call without a message brings the prompt back, so an error from Deal goes at the next key
    // or mode change.
    if (auto* text = messageText.get())
        text->setMessage(message.empty() ? i18n::tr("code.pick_and_type") : std::move(message));
    for (std::size_t i = 0; i < modeButtons.size(); ++i)
        if (auto* face = modeButtons[i].get())
            face->setColor(i == static_cast<std::size_t>(mode) ? selectedModeColor : modeColor);
}

nlohmann::json CodeEntryPanel::inspect() const {
    return {{"mode", GametypeName(mode)}, {"typed", typed}};
}

/*
 * Shows the consent answer and runs the two-step deletion of the player's data. The page switches
 * between its main and confirmation dialogs, and the answer line is worked out anew from the
 * consent status whenever it is shown. Deletion goes to the server first; only its success leads
 * to the local erase, which then resets what outlives a scene and loads scene 0. Callbacks that
 * may come late hold the page weakly.
 */
#include "screens/PrivacyPage.h"

#include "ads/ConsentAnswer.h"
#include "core/GameController.h"
#include "online/DailyBoardClient.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Message.h"
#include "platform/i18n/Translator.h"
#include "platform/log/Log.h"
#include "saving/PlayerDataEraser.h"
#include "screens/MenuScript.h"
#include "services/NotificationManager.h"

#include <nlohmann/json.hpp>

namespace {

// Only an obtained consent looks at the choice: granted reads as agreed, any other choice as
// declined. A status still required or unknown counts as not answered.
i18n::Message answerLine() {
    switch (engine::ConsentInformation::consentStatus()) {
    case engine::ConsentStatus::NotRequired:
        return i18n::tr("privacy.not_required");
    case engine::ConsentStatus::Obtained:
        return i18n::tr(engine::ConsentInformation::consentChoice() == engine::ConsentChoice::Granted
                            ? "privacy.agreed"
                            : "privacy.declined");
    case engine::ConsentStatus::Required:
    case engine::ConsentStatus::Unknown:
        break;
    }
    return i18n::tr("privacy.not_answered");
}

} // namespace

void PrivacyPage::onEnable() {
    ShowAnswer();
}

void PrivacyPage::Open() {
    object().setActive(true);
    engine::show(mainPage, true);
    engine::show(confirmPage, false);
    // Refreshed here as well, so the line does not depend on onEnable having run, as when the page
    // was already open.
    ShowAnswer();
}

void PrivacyPage::CloseBtnClicked() {
    object().setActive(false);
}

void PrivacyPage::ConsentAgainBtnClicked() {
    engine::Log::info("Asking for consent again");
    // The page may be gone by the time the form is answered, so the callback keeps a weak
    // reference and does nothing when that is empty.
    askForConsentAgain([self = engine::ref(this)] {
        if (PrivacyPage* page = self.get())
            page->ShowAnswer();
    });
    // Shows the status as it stands right after asking; the callback shows it again once it runs.
    ShowAnswer();
}

void PrivacyPage::DeleteDataBtnClicked() {
    engine::show(mainPage, false);
    engine::show(confirmPage, true);
}

void PrivacyPage::CancelDeleteBtnClicked() {
    engine::show(confirmPage, false);
    engine::show(mainPage, true);
}

void PrivacyPage::ConfirmDeleteBtnClicked() {
    // The player on the daily game's server goes first: its token is in the settings erased below.
    // When the server cannot be reached nothing is erased yet, and the page says so.
    DailyBoardClient::instance().deletePlayer([self = engine::ref(this)](bool deleted) {
        PrivacyPage* page = self.get();
        if (!page)
            return;
        if (deleted) {
            // Reached only after the server confirmed. On failure the settings with the token
            // stay, so the player can confirm again and the request can be repeated.
            page->EraseEverything();
            return;
        }
        if (auto* text = page->deleteMessageText.get())
            text->setMessage(i18n::tr("privacy.server_unreachable"));
    });
}

void PrivacyPage::EraseEverything() {
    // Puts the usual text back, since an earlier failed attempt may have left the unreachable
    // message there.
    if (auto* text = deleteMessageText.get())
        text->setMessage(i18n::tr("privacy.delete_text"));
    PlayerDataEraser::eraseAll();
    // The reminders start over as on a first launch, at once.
    NotificationManager::SetUpChannelAndTestNotification();
    // What the process keeps across scenes goes too: the next game is a first launch's.
    MenuScript::myGameType = Gametype::SingleCardEasy;
    GameController::savedGameToResume.reset();
    object().setActive(false);
    engine().loadScene(0);
    // The callback is empty because this page has just been hidden and its scene is being
    // replaced: there is no line to refresh.
    askForConsentAgain({});
}

void PrivacyPage::ShowAnswer() {
    if (auto* text = answerText.get())
        text->setMessage(answerLine());
}

nlohmann::json PrivacyPage::inspect() const {
    const engine::Object* confirm = confirmPage.get();
    return {{"consentStatus",
             std::string(engine::consentStatusName(engine::ConsentInformation::consentStatus()))},
            {"consentChoice",
             std::string(engine::consentChoiceName(engine::ConsentInformation::consentChoice()))},
            {"answer", i18n::Translator::instance().text(answerLine())},
            {"confirming", confirm && confirm->activeInHierarchy()}};
}

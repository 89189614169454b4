#include "core/CellData.h"

#include "core/GameController.h"
#include "core/GameObserver.h"
#include "core/Timer.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/ui/Button.h"
#include "powerups/PanelHandler.h"
#include "powerups/PowerupHandler.h"
#include "powerups/SelectNumberPanel.h"
#include "powerups/SelectedNumberPanel.h"
#include "screens/AudioManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr double daubScoreSeconds = 1.5;
constexpr double appreciationSeconds = 1.0;

} // namespace

void CellData::awake() {
    if (object().childCount() == 0)
        return;
    if (auto* clickable = object().child(0).getComponent<engine::Button>()) {
        clickButton = engine::ref(clickable);
        clickable->addClickHandler([this] { OnClick(); });
    }
}

void CellData::onDisable() {
    // Hiding the cell (a dual-card switch) drops the task that would hide its score pop-up and
    // halts the fades that hide its "-50" and its burst, which would play again in full once the
    // card is back: all three end now instead.
    if (auto* label = daubScoreText.get())
        label->object().setActive(false);
    if (auto* label = penalityScoreText.get())
        label->object().setActive(false);
    if (auto* burst = particles.get())
        burst->setActive(false);
}

void CellData::SwitchButtonOff() {
    if (auto* clickable = clickButton.get())
        clickable->setInteractable(false);
}

void CellData::OnClick() {
    if (engine::SettingsStore::instance().getInt("Vibration") == 1)
        engine::Haptics::pulse();
    GameController* game = GameController::inst.get();
    if (!game)
        return;
    bool wrong = true;
    const int scoreBefore = game->score;
    DaubReport report{value, game->CardIndexOf(*this), 0, DaubKind::Wrong, false};
    auto tell = [&] {
        report.points = game->score - scoreBefore;
        if (GameObserver* observer = GameObserver::current)
            observer->CellDaubed(report);
    };

    // A number picked with the extra ball. A copy: the panels' check may change the list.
    if (game->selected) {
        const std::vector<int> picked = game->selectedNumbers;
        for (int number : picked) {
            if (number != value)
                continue;
            StarMark();
            if (SelectNumberPanel* pick = SelectNumberPanel::inst.get())
                --pick->count;
            if (SelectedNumberPanel* shown = SelectedNumberPanel::inst.get())
                shown->Check();
            TakeOutOfToDaubList();
            game->UpdateScore(60);
            wrong = false;
            report.kind = DaubKind::Picked;
            report.picked = true;
        }
    }

    // A pending free daub takes any cell, called or not.
    if (game->starCount > 0) {
        --game->starCount;
        if (PanelHandler* panel = PanelHandler::inst.get())
            panel->Check();
        StarMark();
        TakeOutOfToDaubList();
        game->UpdateScore(60);
        report.kind = DaubKind::Free;
        tell();
        return;
    }

    const std::vector<int> called = game->newValues;
    for (int number : called) {
        if (number != value)
            continue;
        DaubMark();
        TakeOutOfToDaubList();
        const int points = static_cast<int>(game->currentValue);
        const bool latest = value == game->currentNumber;
        const float clock = game->timer;
        const std::string line = "Daub Score::" + std::to_string(points);
        AudioManager* sounds = audioManager.get();
        auto timelyDaub = [&](float fill, int banner) {
            engine::Log::info(line);
            PlaySound(sounds ? sounds->cellClickSound : nullptr);
            game->UpdateScore(points);
            Singleton<PowerupHandler>::Instance().GetCurrentFill(fill);
            // The banner belongs to the screen, not to the cell: the controller runs it, so that
            // hiding this cell's card (a dual-card switch) cannot leave the banner up for good.
            if (banner >= 0)
                game->startTask(ShowAppreciationText(banner));
            startTask(ShowDaubScore(points));
            if (auto* burst = particles.get())
                burst->setActive(true);
        };
        report.kind = latest ? DaubKind::Timely : DaubKind::Earlier;
        if (latest && clock >= 2)
            timelyDaub(75, 2);
        else if (latest && clock >= 1)
            timelyDaub(50, 1);
        else if (latest && clock >= 0)
            timelyDaub(25, -1);
        else if (!latest) {
            engine::Log::info(line);
            game->UpdateScore(30);
            startTask(ShowDaubScore(30));
        } else {
            report.kind = DaubKind::Late;
        }
        wrong = false;
    }

    if (wrong) {
        AudioManager* sounds = audioManager.get();
        PlaySound(sounds ? sounds->wrongCellClickedSound : nullptr);
        game->ReduceScore(50);
        ++game->wrongDaubCount;
        if (auto* label = penalityScoreText.get()) {
            label->object().setActive(true);
            label->setText("-50");
        }
    }
    tell();
}

void CellData::DaubMark() {
    occupied = true;
    SwitchButtonOff();
    if (auto* mark = buttonImg.get()) {
        mark->object().setActive(true);
        mark->setSprite(occupiedImg);
        mark->object().setAsFirstSibling();
    }
    if (auto* text = valueTxt.get())
        text->setColor(occupiedTextColor);
}

void CellData::StarMark() {
    occupied = true;
    SwitchButtonOff();
    if (auto* star = starImg.get()) {
        star->object().setActive(true);
        star->setSprite(occupiedStarImg);
    }
}

void CellData::TakeOutOfToDaubList() {
    GameController* game = GameController::inst.get();
    if (!game)
        return;
    if (CellList* list = game->CurrentToDaubList())
        std::erase_if(*list, [this](const engine::WeakRef<CellData>& cell) { return cell.get() == this; });
}

void CellData::PlaySound(const engine::AudioClipRef& clip) {
    if (auto* sounds = audioManager.get())
        sounds->PlaySound(clip);
}

engine::Task CellData::ShowDaubScore(int daubScore) {
    engine::Text* label = daubScoreText.get();
    if (!label)
        co_return;
    label->object().setActive(true);
    label->setText("+" + std::to_string(daubScore));
    co_await engine::wait(daubScoreSeconds);
    if (auto* shown = daubScoreText.get())
        shown->object().setActive(false);
}

engine::Task CellData::ShowAppreciationText(int daub) {
    co_await engine::wait(0);
    if (Timer* clock = Timer::instance.get())
        if (auto* notice = clock->timeRemainingText.get(); notice && notice->object().activeInHierarchy())
            notice->object().setActive(false);
    GameController* game = GameController::inst.get();
    if (!game)
        co_return;
    const engine::WeakRef<engine::Text> banner = game->appreciationText;
    if (auto* text = banner.get())
        text->object().setActive(true);
    if (auto* picture = game->appreciationImg.get()) {
        if (daub == 2)
            picture->setSprite(game->excellentDaubSpr);
        else if (daub == 1)
            picture->setSprite(game->greatDaubSpr);
        else if (daub == 0)
            picture->setSprite(game->niceDaubSpr);
        picture->setNativeSize();
    }
    co_await engine::wait(appreciationSeconds);
    if (auto* text = banner.get())
        text->object().setActive(false);
}

void CellData::IncrementCellBingoCount() {
    const int before = cellBingoCount++;
    const render::SpriteRef* stars[] = {&goldenStarImg, &golden_2_StarImg, &golden_3_StarImg,
                                        &golden_4_StarImg};
    if (before < 0 || before > 3)
        return;
    if (auto* star = starImg.get())
        star->setSprite(*stars[before]);
}

void CellData::AssignCellType() {
    if (auto letter = CellTypeOfNumber(value, 75))
        celltype = *letter;
}

void CellData::CellColor() {
    if (object().childCount() == 0)
        return;
    auto* background = object().child(0).getComponent<engine::Image>();
    auto tint = CellTypeTint(celltype);
    if (background && tint)
        background->setColor(*tint);
}

nlohmann::json CellData::inspect() const {
    return {{"value", value},
            {"celltype", static_cast<int>(celltype)},
            {"occupied", occupied},
            {"cellBingoCount", cellBingoCount}};
}

/*
 * Runs one cell of a card: a click is judged by `DaubRule::Judge`, and the verdict decides which
 * mark, sound, pop-up and burst the cell shows. Both marking methods set `occupied` and switch the
 * button off, so a marked cell takes no further clicks through it. Scene objects are reached
 * through weak references and tested at each use, so a missing one skips only its own effect. The
 * timed texts run as tasks that look their label up again after waiting.
 */
#include "core/CellData.h"

#include "core/DaubRule.h"
#include "core/Feedback.h"
#include "core/GameController.h"
#include "core/Timer.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "rules/ScoreRules.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr double daubScoreSeconds = 1.5;
constexpr double appreciationSeconds = 1.0;

} // namespace

// The click handler goes on the button of the first child; a cell with no children, or no button
// there, gets no handler.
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
    // A cell marked before it woke (a resumed game marks its cards before they show) has not
    // found its button yet: it is the first child's.
    engine::Button* clickable = clickButton.get();
    if (!clickable && object().childCount() > 0)
        clickable = object().child(0).getComponent<engine::Button>();
    if (clickable)
        clickable->setInteractable(false);
}

void CellData::OnClick() {
    HapticPulse();
    GameController* game = GameController::inst.get();
    if (!game)
        return;
    const DaubVerdict verdict = DaubRule::Judge(*game, *this);
    // `picked` is tested apart from `kind`, so a picked cell already has its star when the switch
    // is reached and the Picked case has nothing left to do.
    if (verdict.picked)
        StarMark();
    switch (verdict.kind) {
    case DaubKind::Picked:
        break;
    case DaubKind::Free:
        StarMark();
        break;
    case DaubKind::Timely:
        DaubMark();
        PlaySound(GameSound::CellClick);
        startTask(ShowDaubScore(verdict.shownPoints));
        if (auto* burst = particles.get())
            burst->setActive(true);
        break;
    // An early daub shows its points without the sound or the burst of a timely one; a late daub
    // gets the mark alone.
    case DaubKind::Earlier:
        DaubMark();
        startTask(ShowDaubScore(verdict.shownPoints));
        break;
    case DaubKind::Late:
        DaubMark();
        break;
    // A wrong click leaves the cell unmarked and its button on, so the cell can still be daubed
    // later.
    case DaubKind::Wrong:
        PlaySound(GameSound::WrongCellClicked);
        // A penalty figure only for points actually taken: at a score too low to pay, none.
        if (auto* label = penalityScoreText.get(); label && verdict.takenPoints > 0) {
            label->object().setActive(true);
            label->setText(fmt::format("-{}", verdict.takenPoints));
        }
        break;
    }
}

void CellData::DaubMark() {
    occupied = true;
    SwitchButtonOff();
    if (auto* mark = buttonImg.get()) {
        mark->object().setActive(true);
        mark->setSprite(occupiedImg);
        // Comes after SwitchButtonOff, whose fallback looks for the button on the cell's first
        // child: where the mark is a direct child of the cell, this move changes which child that
        // is.
        mark->object().setAsFirstSibling();
    }
    if (auto* text = valueTxt.get())
        text->setColor(occupiedTextColor);
}

// Leaves the daub mark and the number's colour alone, so a cell that is both picked and daubed
// carries both marks.
void CellData::StarMark() {
    occupied = true;
    SwitchButtonOff();
    if (auto* star = starImg.get()) {
        star->object().setActive(true);
        star->setSprite(occupiedStarImg);
    }
}

void CellData::PlaySound(GameSound sound) {
    if (auto* sounds = audioManager.get())
        sounds->PlayGameSound(sound);
}

engine::Task CellData::ShowDaubScore(int daubScore) {
    engine::Text* label = daubScoreText.get();
    if (!label)
        co_return;
    label->object().setActive(true);
    label->setText("+" + std::to_string(daubScore));
    co_await engine::wait(daubScoreSeconds);
    // Fetched again because the label may have been destroyed during the wait, which would leave
    // the earlier pointer dangling.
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
    // A weak reference held across the wait below, so the same text is hidden afterwards without
    // going through the game controller again, and a destroyed one is skipped.
    const engine::WeakRef<engine::Text> banner = game->appreciationText;
    if (auto* text = banner.get())
        text->object().setActive(true);
    if (auto* picture = game->appreciationImg.get()) {
        // The banners' words are drawn in them: the one of the language in use shows.
        if (daub == 2)
            picture->setSprite(render::SpriteLibrary::localized(game->excellentDaubSpr));
        else if (daub == 1)
            picture->setSprite(render::SpriteLibrary::localized(game->greatDaubSpr));
        else if (daub == 0)
            picture->setSprite(render::SpriteLibrary::localized(game->niceDaubSpr));
        // Follows the choice of sprite, since the size is taken from the picture now set. A `daub`
        // outside 0 to 2 keeps the previous sprite.
        picture->setNativeSize();
    }
    co_await engine::wait(appreciationSeconds);
    if (auto* text = banner.get())
        text->object().setActive(false);
}

// The count before the increment picks the star: the first bingo (0) gives `goldenStarImg`, the
// fourth (3) `golden_4_StarImg`. A fifth raises the count to 5 but keeps the fourth star.
void CellData::IncrementCellBingoCount() {
    const int before = cellBingoCount++;
    const render::SpriteRef* stars[] = {&goldenStarImg, &golden_2_StarImg, &golden_3_StarImg,
                                        &golden_4_StarImg};
    if (before < 0 || before > 3)
        return;
    if (auto* star = starImg.get())
        star->setSprite(*stars[before]);
}

// A value with no letter in the 75-ball range leaves `celltype` as it was.
void CellData::AssignCellType() {
    if (auto letter = CellTypeOfNumber(value, 75))
        celltype = *letter;
}

// Uses `celltype` as it stands, so AssignCellType has to run first for the tint to follow a new
// value.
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

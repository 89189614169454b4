#pragma once

#include "core/CellType.h"
#include "core/GameSoundPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cstdint>

// One cell of a card. Its object's first child carries the clickable engine::Button (with the
// coloured cell background); the cell hooks that button's click to `OnClick` when it wakes, so the
// authoring code must not add a click handler of its own for it.
//
// A tap is judged by the game's one daub rule (`DaubRule::Judge`, against `GameController::inst`);
// the cell shows the verdict: its daub or star mark, the score pop-up, the sound, the penalty.
class CellData : public engine::Component {
public:
    cellType celltype = cellType::B; // authored
    std::int32_t value = 0;          // written when the card is filled
    engine::WeakRef<engine::Text> valueTxt;
    engine::WeakRef<engine::Object> button;   // bounced when a pattern through the cell is scored
    bool occupied = false;                    // daubed; the pattern checks read only this flag
    engine::WeakRef<engine::Image> buttonImg; // daub mark, hidden until a normal daub
    engine::WeakRef<engine::Image> starImg;   // star mark, hidden until a powerup daub or a pattern
    render::SpriteRef occupiedImg;
    render::SpriteRef occupiedStarImg;
    engine::Color occupiedTextColor = engine::Color::white();
    int cellBingoCount = 0; // scored patterns through this cell (single card)
    engine::WeakRef<engine::Text> daubScoreText;
    engine::WeakRef<engine::Text> penalityScoreText;
    render::SpriteRef goldenStarImg;
    render::SpriteRef golden_2_StarImg;
    render::SpriteRef golden_3_StarImg;
    render::SpriteRef golden_4_StarImg;
    engine::WeakRef<engine::Object> particles;
    engine::WeakRef<GameSoundPlayer> audioManager;

    // A tap on the cell's button: judged, then shown.
    void OnClick();
    // Score pop-up: "+<daubScore>" for 1.5 s.
    engine::Task ShowDaubScore(int daubScore);
    // Appreciation banner: level 2 excellent, 1 great, 0 nice; shown for 1 s after one frame. It
    // touches only the screen's banner, so any component may run it (the controller does).
    engine::Task ShowAppreciationText(int daub);
    // One more scored pattern through the cell: the star grows golden, 2, 3, 4.
    void IncrementCellBingoCount();
    // Sets `celltype` from `value` by the 75-ball ranges; nothing for a value outside 1..75.
    void AssignCellType();
    // Colours the image on the first child by `celltype`.
    void CellColor();
    // Daub mark: occupied, button off, `buttonImg` shown behind its siblings, text recoloured.
    void DaubMark();
    // Star mark of a powerup daub: occupied, button off, `starImg` shown with `occupiedStarImg`.
    void StarMark();

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    void onDisable() override;

private:
    void PlaySound(GameSound sound);
    void SwitchButtonOff();

    // The button of the first child as it was when the cell woke; the daub mark may be reordered
    // among the cell's objects afterwards.
    engine::WeakRef<engine::Button> clickButton;
};

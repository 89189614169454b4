#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"
#include "screens/AccessCard.h"
#include "screens/AccessOptions.h"

#include <optional>
#include <vector>

// Draws the cards and the clock as the player's options ask: the chosen card face on the cells and
// card back behind the card, the colour-safe letter colours on the card header and the called
// balls and, in colour-safe mode, daub and powerup marks that differ by shape (a ticked daub, a
// diamond) from the pattern stars; larger card numbers, balls and clock; black and white text and darker
// daub marks in high contrast. It looks at the options once a frame (they are read from the store
// again only after a change) and redraws only when they changed, so a change made on the options
// page during a game shows at once.
class CardLook : public engine::Component {
public:
    AccessCards cards;                         // authored
    std::vector<LetterDiscs> otherLetters;     // authored: letter discs off the cards (the celebration)
    engine::WeakRef<engine::Text> clockText;   // authored
    engine::WeakRef<engine::Object> ballStrip; // authored: the object the called balls are made under
    static constexpr float largeNumberScale = 1.375f; // 64 -> 88 on a cell of 164
    static constexpr float largeClockScale = 1.35f;   // 56 -> 76 on a pill of 340 x 100
    // The balls grow with the numbers, as far as the strip leaves them room: the newest ball's
    // number 64 -> 80.
    static constexpr float largeBallScale = 1.25f;

    // What the look was drawn for last; none before the first frame.
    const std::optional<AccessOptions>& appliedOptions() const { return applied_; }

    nlohmann::json inspect() const override;

public:
    // It follows stored options, which change only in frames that run anyway.
    bool needsFrames() const override { return false; }

protected:
    void start() override;
    void update() override;

private:
    // The look as authored, kept so that switching an option off restores it.
    struct AuthoredCell {
        engine::WeakRef<CellData> cell;
        render::SpriteRef face;
        float fontSize = 0;
        engine::Color number;
        engine::Color daubTint;
    };
    struct AuthoredLetter {
        engine::WeakRef<engine::Text> letter;
        int index = 0; // B 0 ... O 4
        engine::Color colour;
        float outline = 0;
    };
    // The card headers and the other letter discs.
    std::vector<const LetterDiscs*> letterSets() const;

    void apply(const AccessOptions& options);

    std::vector<AuthoredCell> authoredCells_;
    std::vector<AuthoredLetter> authoredLetters_;
    float clockFontSize_ = 0;
    engine::Color clockColour_;
    std::optional<AccessOptions> applied_;
};

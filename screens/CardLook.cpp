/*
 * Restyles the cards, header letters, called balls and clock to the look the options ask for.
 * start records the authored pictures, sizes and colours, and apply works out each look from those
 * records, so looks can be switched back and forth without changes piling up. update runs apply
 * again when the options differ from the ones last applied.
 */
#include "screens/CardLook.h"

#include "core/GameController.h"
#include "platform/render/SpriteLibrary.h"
#include "screens/AccessPalette.h"
#include "screens/BallLook.h"

#include <nlohmann/json.hpp>

namespace {

// Row 2, column 2 of the row-major five by five card, counted from 0: 2 * 5 + 2.
constexpr std::size_t centreCell = 12;

engine::Image* faceOf(const CellData& cell) {
    engine::Object* face = cell.button.get();
    return face ? face->getComponent<engine::Image>() : nullptr;
}

// Puts `replacement` on a mark that shows `original` (a mark already on the card keeps up with a
// change of look).
void swapShownSprite(const engine::WeakRef<engine::Image>& mark, const render::SpriteRef& original,
                     const render::SpriteRef& replacement) {
    // Comparing with `original` leaves alone a mark that shows some other picture.
    engine::Image* image = mark.get();
    if (image && image->sprite == original && original != replacement)
        image->setSprite(replacement);
}

} // namespace

std::vector<const LetterDiscs*> CardLook::letterSets() const {
    std::vector<const LetterDiscs*> sets;
    for (const AccessCard& card : cards)
        sets.push_back(&card.header);
    for (const LetterDiscs& other : otherLetters)
        sets.push_back(&other);
    return sets;
}

// Everything is recorded before the apply at the end, which overwrites the same properties;
// recorded afterwards, an enlarged or recoloured look would be taken for the authored one.
void CardLook::start() {
    for (const AccessCard& card : cards) {
        for (std::size_t i = 0; i < card.cells.size(); ++i) {
            CellData* cell = card.cells[i].get();
            if (!cell)
                continue;
            AuthoredCell authored{card.cells[i], nullptr, 0, engine::Color::white(), engine::Color::white()};
            // The centre cell's face stays null, which apply takes as the sign to leave its
            // picture alone.
            if (engine::Image* face = faceOf(*cell); face && i != centreCell)
                authored.face = face->sprite;
            if (engine::Text* number = cell->valueTxt.get()) {
                authored.fontSize = number->fontSize;
                authored.number = number->color;
            }
            if (engine::Image* daub = cell->buttonImg.get())
                authored.daubTint = daub->color;
            authoredCells_.push_back(authored);
        }
    }
    for (const LetterDiscs* set : letterSets())
        for (std::size_t i = 0; i < set->letters.size(); ++i)
            if (engine::Text* text = set->letters[i].get())
                authoredLetters_.push_back(
                    {set->letters[i], static_cast<int>(i), text->color, text->outline});
    if (engine::Text* clock = clockText.get()) {
        clockFontSize_ = clock->fontSize;
        clockColour_ = clock->color;
    }
    apply(AccessOptions::Current());
}

void CardLook::update() {
    const AccessOptions& options = AccessOptions::Current();
    // Compares every option, so a switch not used here, such as calledChime, also runs apply; the
    // look comes out the same.
    if (!applied_ || *applied_ != options)
        apply(options);
}

void CardLook::apply(const AccessOptions& options) {
    using namespace accesspalette;
    applied_ = options;
    const CardFace& face = cardFaces[static_cast<std::size_t>(options.cardFace)];
    // Null stands for the standard face, and the cell loop then puts back each authored picture.
    const render::SpriteRef faceSprite =
        options.cardFace == 0 ? nullptr : render::SpriteLibrary::get(face.cellSprite);
    const std::string_view backName = cardBacks[static_cast<std::size_t>(options.cardBack)];
    const render::SpriteRef standardDaub = render::SpriteLibrary::get("daub");
    const render::SpriteRef safeDaub = render::SpriteLibrary::get("daub_safe");
    const render::SpriteRef standardPowerup = render::SpriteLibrary::get("star_powerup");
    const render::SpriteRef safePowerup = render::SpriteLibrary::get("mark_powerup_safe");
    const render::SpriteRef daubSprite = options.colourSafe ? safeDaub : standardDaub;
    const render::SpriteRef powerupSprite = options.colourSafe ? safePowerup : standardPowerup;
    // A dark face keeps white numbers; on the light ones high contrast makes them black.
    const bool darkFace = RelativeLuminance(face.number) > 0.5;

    for (const AccessCard& card : cards) {
        if (engine::Image* back = card.back.get()) {
            // With no name there is no back to draw: the picture's object is switched off and no
            // sprite is looked up.
            back->object().setActive(!backName.empty());
            if (!backName.empty())
                back->setSprite(render::SpriteLibrary::get(backName));
        }
    }
    for (const LetterDiscs* set : letterSets())
        for (std::size_t letter = 0; letter < set->discs.size(); ++letter)
            if (engine::Image* disc = set->discs[letter].get())
                disc->setColor(LetterColour(static_cast<int>(letter), options.colourSafe));
    for (const AuthoredLetter& authored : authoredLetters_) {
        engine::Text* letter = authored.letter.get();
        if (!letter)
            continue;
        // Colour-safe and high-contrast letters are black or white by their disc, with no outline
        // to blur them; the standard ones keep their authored outline.
        const bool plain = options.colourSafe || options.highContrast;
        // The ink follows the disc colour set above. Standard G is mid grey with a luminance of
        // about 0.21, against which black reaches about 5.3 to 1 and white about 4 to 1, so black
        // is chosen.
        letter->setColor(plain ? LetterInk(LetterColour(authored.index, options.colourSafe))
                               : authored.colour);
        letter->outline = plain ? 0 : authored.outline;
    }
    for (const AuthoredCell& authored : authoredCells_) {
        CellData* cell = authored.cell.get();
        if (!cell)
            continue;
        if (engine::Image* picture = faceOf(*cell); picture && authored.face)
            picture->setSprite(faceSprite ? faceSprite : authored.face);
        // darkFace is judged by the face's number colour, not its picture: white has luminance 1
        // and marks a dark face, while 0x1D2B53 comes to about 0.03. Without high contrast, the
        // standard face uses each cell's authored colour and the others use the table's.
        const engine::Color number = options.highContrast
                                         ? (darkFace ? white : highContrastNumber)
                                         : (options.cardFace == 0 ? authored.number : face.number);
        cell->occupiedTextColor = options.highContrast ? highContrastDaubedNumber : face.daubedNumber;
        if (engine::Text* text = cell->valueTxt.get()) {
            // Scaled from the authored size, not the current one, or each apply with large numbers
            // on would enlarge the text again.
            text->fontSize = authored.fontSize * (options.largeNumbers ? largeNumberScale : 1.0f);
            const engine::Image* daub = cell->buttonImg.get();
            // A daub object that is switched on means the cell is already marked, so its number
            // takes the daubed colour at once.
            const bool daubed = daub && daub->object().activeSelf();
            text->setColor(daubed ? cell->occupiedTextColor : number);
        }
        // The sprite to look for is the one of the opposite mode: with colourSafe on, a shown
        // "daub" becomes "daub_safe".
        swapShownSprite(cell->buttonImg, options.colourSafe ? standardDaub : safeDaub, daubSprite);
        cell->occupiedImg = daubSprite;
        swapShownSprite(cell->starImg, options.colourSafe ? standardPowerup : safePowerup, powerupSprite);
        cell->occupiedStarImg = powerupSprite;
        if (engine::Image* daub = cell->buttonImg.get())
            daub->setColor(options.highContrast ? highContrastDaubTint : authored.daubTint);
    }
    // Reaches the balls already on the strip; one whose start has not run ignores the call and
    // reads the option itself in start.
    if (engine::Object* strip = ballStrip.get())
        for (std::size_t i = 0; i < strip->childCount(); ++i)
            if (BallLook* ball = strip->child(i).getComponent<BallLook>())
                ball->ShowColourSafe(options.colourSafe);
    if (GameController* game = GameController::inst.get())
        game->LayOutBallStrip(game->ballStripDirection, options.largeNumbers ? largeBallScale : 1.0f);
    // With large numbers off the factor is 1, which brings back the recorded size.
    if (engine::Text* clock = clockText.get()) {
        clock->fontSize = clockFontSize_ * (options.largeNumbers ? largeClockScale : 1.0f);
        clock->setColor(options.highContrast ? highContrastClock : clockColour_);
    }
}

nlohmann::json CardLook::inspect() const {
    if (!applied_)
        return {{"applied", false}};
    return {{"applied", true},
            {"colourSafe", applied_->colourSafe},
            {"largeNumbers", applied_->largeNumbers},
            {"highContrast", applied_->highContrast},
            {"cardFace", applied_->cardFace},
            {"cardBack", applied_->cardBack}};
}

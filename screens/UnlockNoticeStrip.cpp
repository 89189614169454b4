/*
 * Lets a strip speak for an unlock notice while the board's row is shown. onEnable decides this
 * once per show; if so, it hides the notice, fills the strip and narrows the title, and onDisable
 * takes these steps back. crowded_ pairs the two, and titleNarrowed_ tells whether titleRect_
 * holds a rectangle to restore. In between, update watches for a new screen size.
 */
#include "screens/UnlockNoticeStrip.h"

#include "platform/engine/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ScreenShape.h"

namespace {

void copyText(const engine::Text* from, engine::Text* to) {
    if (!from || !to)
        return;
    // A message is handed on as a message, not as finished text; an empty one means that the plain
    // string is what counts.
    if (from->message.empty())
        to->setText(from->text);
    else
        to->setMessage(from->message);
}

engine::Image* pictureOf(engine::Object* tile) {
    engine::Object* picture = tile ? tile->findChild("RewardImage") : nullptr;
    return picture ? picture->getComponent<engine::Image>() : nullptr;
}

} // namespace

void UnlockNoticeStrip::onEnable() {
    const engine::Object* row = boardRowPart.get();
    crowded_ = row && row->activeInHierarchy() && strip.get();
    setUpdating(crowded_);
    if (!crowded_)
        return;
    setNoticeShown(false);
    copyIntoStrip();
    strip.get()->setActive(true);
    narrowTitle();
}

void UnlockNoticeStrip::onDisable() {
    if (!crowded_)
        return;
    crowded_ = false;
    setNoticeShown(true);
    if (engine::Object* shown = strip.get())
        shown->setActive(false);
    // In landscape titleRect_ was never taken for this show, so restoring it would misplace the
    // title.
    if (engine::Object* heading = panelTitle.get(); heading && titleNarrowed_)
        heading->rect() = titleRect_;
    titleNarrowed_ = false;
}

void UnlockNoticeStrip::update() {
    // A new screen size lays the panel out again (its landscape arrangement runs before this, being
    // higher in the tree) and puts the title back where that shape has it.
    if (crowded_ && engine().screenSize() != arrangedFor_) {
        // Cleared first, because narrowTitle returns early in landscape and would leave the flag
        // set with a portrait rectangle.
        titleNarrowed_ = false;
        narrowTitle();
    }
}

void UnlockNoticeStrip::copyIntoStrip() {
    copyText(title.get(), stripTitle.get());
    copyText(message.get(), stripMessage.get());
    engine::Object* from = firstReward.get();
    engine::Object* to = stripReward.get();
    if (!to)
        return;
    const bool rewarded = from && from->activeSelf();
    to->setActive(rewarded);
    if (engine::Image* source = pictureOf(from); source && rewarded)
        if (engine::Image* target = pictureOf(to))
            target->setSprite(source->sprite);
}

void UnlockNoticeStrip::narrowTitle() {
    // Recorded before the early return; otherwise update would call this again on every frame in
    // landscape.
    arrangedFor_ = engine().screenSize();
    engine::Object* heading = panelTitle.get();
    if (!heading || ScreenShapeFor(arrangedFor_) == ScreenShape::Landscape)
        return;
    titleRect_ = heading->rect();
    titleNarrowed_ = true;
    heading->rect().anchoredPosition = narrowedTitlePosition;
    heading->rect().sizeDelta.x = narrowedTitleWidth;
}

void UnlockNoticeStrip::setNoticeShown(bool shown) {
    auto* group = object().getComponent<engine::CanvasGroup>();
    if (!group)
        return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksTaps = shown;
    group->interactable = shown;
}

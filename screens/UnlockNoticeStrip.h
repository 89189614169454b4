#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// On the game-over panel, the notice of a completed daily step stands in the trophy's place. In a
// daily board game that place holds the board's row (its status and its buttons), so there the
// notice tells the same in a low strip beside the panel's title instead: the step's title, its
// message and the first reward's picture. The notice itself (on whose object this component sits)
// still comes and goes on the rewards' own timing, but its canvas group (authored on it) keeps it
// invisible and untappable while the strip speaks for it. In portrait the strip shares the title's row, the
// title narrowed to the row's left part; in landscape the strip stands in its own place (given by the page's
// landscape arrangement) and the title keeps its own.
class UnlockNoticeStrip : public engine::Component {
public:
    // Authored.
    engine::WeakRef<engine::Object> boardRowPart; // shows exactly while the board's row does
    engine::WeakRef<engine::Object> strip;
    engine::WeakRef<engine::Text> title; // the notice's, copied into the strip
    engine::WeakRef<engine::Text> message;
    engine::WeakRef<engine::Object> firstReward; // the notice's first reward tile
    engine::WeakRef<engine::Text> stripTitle;
    engine::WeakRef<engine::Text> stripMessage;
    engine::WeakRef<engine::Object> stripReward;
    engine::WeakRef<engine::Object> panelTitle;
    engine::Vec2 narrowedTitlePosition{0, 0}; // portrait, in the title's parent
    float narrowedTitleWidth = 0;

    // Whether the strip speaks for the notice now.
    bool crowded() const { return crowded_; }

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void copyIntoStrip();
    void narrowTitle();
    void setNoticeShown(bool shown);

    bool crowded_ = false;
    // The title's rectangle before it was narrowed; none while it is not narrowed.
    bool titleNarrowed_ = false;
    engine::RectTransform titleRect_;
    engine::Vec2 arrangedFor_{0, 0};
};

/*
 * Covers the screen with one house advert and counts real time until it may be closed or its
 * reward is earned. `build` creates the whole tree for one of three formats and stores the
 * settings and callbacks. Each `update` then adds to `shown_`, and `refresh` derives everything
 * that changes on screen from that time. The close button and the engine's overlay list both lead
 * to `close`, which applies the waiting rule, destroys the object and reports whether the reward
 * was earned. The parts are held weakly, since they belong to the object tree.
 */
#include "platform/ads/HouseFullScreenAdView.h"

#include "platform/ads/HouseLayout.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Layout of the 1080-unit-wide portrait canvas; positions are from the canvas centre unless a
// corner anchor says otherwise.
constexpr float cornerMargin = 40;
constexpr Vec2 badgeSize{250, 72};
constexpr Vec2 closeSize{124, 124};
// The blocks are stacked edge to edge: the art spans 760 down to -40, the headline -40 to -260 and
// the body -260 to -500. Changing one height or position means moving its neighbours. The button
// below starts at -555.
constexpr Vec2 artPosition{0, 360};
constexpr Vec2 artSize{800, 800};
constexpr Vec2 headlinePosition{0, -150};
constexpr Vec2 headlineSize{980, 220};
constexpr Vec2 bodyPosition{0, -380};
constexpr Vec2 bodySize{900, 240};
constexpr Vec2 callToActionPosition{0, -640};
constexpr Vec2 callToActionSize{700, 170};
// A rewarded advert makes room for its countdown ring under the headline.
constexpr Vec2 rewardedArtPosition{0, 430};
// This stack leaves small gaps: art 770 to 90, headline 70 to -90, ring -120 to -340, hint -355 to
// -485. It has to end above the call to action, whose place is the same in every format.
constexpr Vec2 rewardedArtSize{680, 680};
constexpr Vec2 rewardedHeadlinePosition{0, -10};
constexpr Vec2 rewardedHeadlineSize{980, 160};
constexpr Vec2 rewardTimerPosition{0, -230};
constexpr Vec2 rewardTimerSize{220, 220};
constexpr Vec2 rewardHintPosition{0, -420};
constexpr Vec2 rewardHintSize{940, 130};

using house::place;

Object& placeCentred(Object& parent, std::string name, Vec2 position, Vec2 size) {
    return place(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

Image& image(Object& object, std::string_view sprite) {
    auto& result = object.addComponent<Image>();
    result.sprite = render::SpriteLibrary::get(sprite);
    return result;
}

// A text filling `object`.
Text& label(Object& object, i18n::Message words, float fontSize, Color color, bool bold) {
    Object& holder = object.createChild("Label");
    holder.rect().anchorMin = {0, 0};
    holder.rect().anchorMax = {1, 1};
    holder.rect().sizeDelta = {0, 0};
    auto& text = holder.addComponent<Text>();
    text.setMessage(std::move(words));
    text.fontSize = fontSize;
    text.color = color;
    text.bold = bold;
    return text;
}

Text& textBlock(Object& parent, std::string name, Vec2 position, Vec2 size, i18n::Message words,
                float fontSize, bool bold) {
    Object& object = placeCentred(parent, std::move(name), position, size);
    auto& text = object.addComponent<Text>();
    text.setMessage(std::move(words));
    text.fontSize = fontSize;
    text.bold = bold;
    text.color = Color::white();
    // Only bold blocks, here the headline, get an outline; the body and the reward hint are drawn
    // without one.
    text.outline = bold ? 4.0f : 0.0f;
    text.outlineColor = Color::hex(0x1c1440, 0.6f);
    return text;
}

// The names serve both as the root object's name and as the "format" that `inspect` reports.
std::string_view objectName(HouseFullScreenFormat format) {
    switch (format) {
    case HouseFullScreenFormat::Interstitial:
        return "Interstitial";
    case HouseFullScreenFormat::Rewarded:
        return "Rewarded";
    case HouseFullScreenFormat::AppOpen:
        return "AppOpen";
    }
    // Reached only by a value outside the enumerators; the switch covers all three formats.
    return "Advert";
}

// The whole seconds still to wait, as a countdown shows them: 3, 2, 1.
int secondsLeft(double remaining) {
    // Rounding up keeps a started second on show: 2.1 gives 3. Time past the end is held at 0, so
    // no negative number appears.
    return static_cast<int>(std::ceil(std::max(0.0, remaining)));
}

} // namespace

HouseFullScreenAdView& HouseFullScreenAdView::build(Object& parent, HouseFullScreenFormat format,
                                                    const HouseCreative& creative,
                                                    const HouseAdUnitSettings& settings,
                                                    Callbacks callbacks) {
    Object& root = parent.createChild(std::string(objectName(format)));
    root.rect().anchorMin = {0, 0};
    root.rect().anchorMax = {1, 1};
    root.rect().sizeDelta = {0, 0};
    // The backdrop takes every tap that misses the advert's own buttons.
    image(root, "ad_backdrop");

    auto& view = root.addComponent<HouseFullScreenAdView>();
    view.format_ = format;
    view.settings_ = settings;
    view.callbacks_ = std::move(callbacks);

    Object& badge = place(root, "HouseAdLabel", {0, 1}, {0, 1}, {cornerMargin, -cornerMargin}, badgeSize);
    image(badge, "ad_badge");
    label(badge, i18n::tr("ad.house_ad"), 36, Color::white(), true);

    const bool appOpen = format == HouseFullScreenFormat::AppOpen;
    const bool rewarded = format == HouseFullScreenFormat::Rewarded;
    Object& art = placeCentred(root, "Art", rewarded ? rewardedArtPosition : artPosition,
                               rewarded ? rewardedArtSize : artSize);
    image(art, creative.art).preserveAspect = true;

    // An app-open advert greets the player here, so the creative's own headline moves into the
    // body text below.
    textBlock(root, "Headline", rewarded ? rewardedHeadlinePosition : headlinePosition,
              rewarded ? rewardedHeadlineSize : headlineSize,
              appOpen ? i18n::tr("ad.welcome_back") : i18n::tr(creative.headline), 84, true);
    if (rewarded) {
        Object& timer = placeCentred(root, "RewardTimer", rewardTimerPosition, rewardTimerSize);
        image(timer, "ad_ring_track");
        Object& ring = placeCentred(timer, "Ring", {0, 0}, rewardTimerSize);
        auto& fill = image(ring, "ad_ring");
        fill.filled = true;
        fill.fill.method = render::FillMethod::Radial360;
        // The ring starts full and `refresh` drains it as the watching time passes.
        fill.setFillAmount(1);
        fill.blocksTaps = false;
        view.rewardRing_ = ref(&fill);
        Object& seconds = placeCentred(timer, "Seconds", {0, 0}, rewardTimerSize);
        view.rewardSecondsText_ = ref(&label(seconds, {}, 96, Color::white(), true));
        view.rewardHint_ =
            ref(&textBlock(root, "RewardHint", rewardHintPosition, rewardHintSize, {}, 46, false));
    } else {
        textBlock(root, "Body", bodyPosition, bodySize,
                  appOpen ? i18n::tr("ad.headline_and_body")
                                .arg("headline", i18n::tr(creative.headline))
                                .arg("body", i18n::tr(creative.body))
                          : i18n::tr(creative.body),
                  48, false);
    }

    Object& action = placeCentred(root, "CallToAction", callToActionPosition, callToActionSize);
    image(action, "ad_button").color = creative.accent;
    label(action, i18n::tr(creative.callToAction), 56, Color::white(), true);
    // The weak reference makes a click harmless once the view is gone. A click only reports; the
    // advert stays open.
    action.addComponent<Button>().addClickHandler([self = ref(&view)] {
        if (HouseFullScreenAdView* shown = self.get(); shown && shown->callbacks_.clicked)
            shown->callbacks_.clicked();
    });

    // The countdown disc and the close button occupy the same corner. `refresh` keeps exactly one
    // of them active, so they never show together.
    Object& timer = place(root, "CloseTimer", {1, 1}, {1, 1}, {-cornerMargin, -cornerMargin}, closeSize);
    image(timer, "ad_timer_disc");
    view.closeTimerText_ = ref(&label(timer, {}, 56, Color::white(), true));
    view.closeTimer_ = timer.handle();

    Object& close = place(root, "CloseButton", {1, 1}, {1, 1}, {-cornerMargin, -cornerMargin}, closeSize);
    image(close, "ad_close");
    close.addComponent<Button>().addClickHandler([self = ref(&view)] {
        if (HouseFullScreenAdView* shown = self.get())
            shown->close();
    });
    view.closeButton_ = close.handle();

    // Several texts were created empty and both corner objects active; this sets their first state
    // without waiting for an `update`.
    view.refresh();
    return view;
}

// A rewarded advert can be closed from the start, at the cost of the reward if that is too early.
// The other formats wait: with a delay of 3 seconds, 2.9 is refused and 3.0 allowed.
bool HouseFullScreenAdView::closeAvailable() const {
    return format_ == HouseFullScreenFormat::Rewarded || shown_ >= settings_.closeDelaySeconds;
}

void HouseFullScreenAdView::onEnable() {
    // The engine is given the same `close` as the button, so a close asked for this way obeys the
    // delay too.
    engine().addOverlay(*this, [this] { close(); });
}

void HouseFullScreenAdView::onDisable() {
    engine().removeOverlay(*this);
}

void HouseFullScreenAdView::close() {
    // `closed_` makes a second call do nothing while the object still exists, so the closed
    // callback runs at most once.
    if (closed_ || !closeAvailable())
        return;
    closed_ = true;
    // The game is uncovered at once, before the closed event and the reward reach it.
    engine().removeOverlay(*this);
    // Outside a frame the object goes at once, and this view with it.
    auto closed = callbacks_.closed;
    // Like the callback, the result is copied to a local because no member may be read after
    // `destroy`.
    const bool earned = rewardEarned_;
    object().destroy();
    if (closed)
        closed(earned);
}

void HouseFullScreenAdView::update() {
    if (closed_)
        return;
    // Unscaled time keeps the countdown going while the game's own time is stopped.
    shown_ += engine().time().unscaledDeltaTime;
    // Once set, the flag is never cleared. With 5 seconds to watch, the first frame that brings
    // `shown_` to 5 or more earns the reward, and closing later still reports it.
    if (format_ == HouseFullScreenFormat::Rewarded && shown_ >= settings_.rewardSeconds)
        rewardEarned_ = true;
    refresh();
}

// Safe to repeat at any time: it changes no timing state, only what is drawn from it. `update`
// therefore sets `rewardEarned_` first, so that the tick and the hint change in the same frame.
void HouseFullScreenAdView::refresh() {
    const bool canClose = closeAvailable();
    if (Object* button = closeButton_.get())
        button->setActive(canClose);
    if (Object* timer = closeTimer_.get())
        timer->setActive(!canClose);
    if (Text* text = closeTimerText_.get())
        text->text = std::to_string(secondsLeft(settings_.closeDelaySeconds - shown_));
    if (format_ != HouseFullScreenFormat::Rewarded)
        return;
    const double remaining = settings_.rewardSeconds - shown_;
    // The fill is the share still to watch: 2 of 5 seconds shown leaves 3 / 5 = 0.6. The clamp
    // absorbs the overshoot of the last frame, and a watching time of 0 gives an empty ring
    // instead of a division by zero.
    if (Image* ring = rewardRing_.get())
        ring->setFillAmount(settings_.rewardSeconds > 0 ? static_cast<float>(std::clamp(
                                                              remaining / settings_.rewardSeconds, 0.0, 1.0))
                                                        : 0.0f);
    // The tick depends on the flag, not on the remaining time. With a watching time of 0, the
    // refresh in `build` shows "0" and the first `update` turns it into the tick.
    if (Text* seconds = rewardSecondsText_.get())
        seconds->text = rewardEarned_ ? "\u2713" : std::to_string(secondsLeft(remaining));
    if (Text* hint = rewardHint_.get())
        hint->setMessage(i18n::tr(rewardEarned_ ? "ad.reward_earned" : "ad.watch_to_end"));
}

nlohmann::json HouseFullScreenAdView::inspect() const {
    return {{"format", std::string(objectName(format_))},
            {"secondsShown", shown_},
            {"closeAvailable", closeAvailable()},
            {"rewardEarned", rewardEarned_}};
}

} // namespace engine

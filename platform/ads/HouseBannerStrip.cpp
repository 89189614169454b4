/*
 * Builds the banner's object tree once, hidden and without an advert, and later fills it from a
 * creative. `build` lays out picture, line, label and button inside the strip and keeps weak
 * references to the parts that change. `showCreative` rewrites those parts and can be called again
 * for the next advert; it leaves the strip's visibility as it is.
 */
#include "platform/ads/HouseBannerStrip.h"

#include "platform/ads/HouseLayout.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr float margin = 20;
constexpr Vec2 artSize{136, 136};
constexpr Vec2 badgeSize{156, 40};
// The line sits under the label.
constexpr float lineTop = 52;
constexpr float lineBottom = 8;
constexpr Vec2 callToActionSize{230, 96};
// The line runs from after the picture to before the button.
constexpr float lineLeft = margin + artSize.x + margin;
// The picture side comes to 20 + 136 + 20 = 176 units and this side to 20 + 230 + 20 = 270.
constexpr float lineRight = margin + callToActionSize.x + margin;

using house::place;

// With the anchors on the parent's corners and a zero `sizeDelta`, the text follows the parent's
// size. The child's name "Label" is what `build` looks up again for the badge.
Text& fillingText(Object& object, float fontSize, Color color) {
    Object& holder = object.createChild("Label");
    holder.rect().anchorMin = {0, 0};
    holder.rect().anchorMax = {1, 1};
    holder.rect().sizeDelta = {0, 0};
    auto& text = holder.addComponent<Text>();
    text.fontSize = fontSize;
    text.color = color;
    text.bold = true;
    return text;
}

} // namespace

HouseBannerStrip& HouseBannerStrip::build(Object& parent, AdPosition position,
                                          std::function<void()> clicked) {
    const bool top = position == AdPosition::Top;
    Object& root = parent.createChild("Banner");
    // Anchors and pivot share one edge, so the strip lies flush with the top or bottom and grows
    // inwards by `height`; the width stretches with the parent.
    root.rect().anchorMin = {0, top ? 1.0f : 0.0f};
    root.rect().anchorMax = {1, top ? 1.0f : 0.0f};
    root.rect().pivot = {0.5f, top ? 1.0f : 0.0f};
    root.rect().sizeDelta = {0, height};
    root.setActive(false);
    root.addComponent<Image>().sprite = render::SpriteLibrary::get("ad_banner");

    auto& strip = root.addComponent<HouseBannerStrip>();
    strip.clicked_ = std::move(clicked);
    // The handler holds a weak reference, so a click after the strip is gone does nothing; an
    // empty callback is passed over too.
    root.addComponent<Button>().addClickHandler([self = ref(&strip)] {
        if (HouseBannerStrip* shown = self.get(); shown && shown->clicked_)
            shown->clicked_();
    });

    Object& art = place(root, "Art", {0, 0.5f}, {0, 0.5f}, {margin, 0}, artSize);
    auto& picture = art.addComponent<Image>();
    picture.preserveAspect = true;
    // Taps on the picture pass through to the button on the root; the call to action does the same
    // below.
    picture.blocksTaps = false;
    strip.art_ = ref(&picture);

    Object& line = root.createChild("Line");
    line.rect().anchorMin = {0, 0};
    line.rect().anchorMax = {1, 1};
    line.rect().pivot = {0, 0.5f};
    // The unequal insets move the centre by (8 - 52) / 2 = -22. In a strip 160 high the line is
    // 100 high and runs from 8 to 108 above the lower edge.
    line.rect().anchoredPosition = {lineLeft, (lineBottom - lineTop) / 2};
    line.rect().sizeDelta = {-(lineLeft + lineRight), -(lineTop + lineBottom)};
    auto& words = line.addComponent<Text>();
    words.fontSize = 38;
    words.bold = true;
    words.color = Color::white();
    words.horizontalAlign = render::HorizontalAlign::Left;
    strip.line_ = ref(&words);

    Object& badge = place(root, "HouseAdLabel", {0, 1}, {0, 1}, {lineLeft, -12}, badgeSize);
    badge.addComponent<Image>().sprite = render::SpriteLibrary::get("ad_badge");
    fillingText(badge, 23, Color::white());
    badge.findChild("Label")->getComponent<Text>()->setMessage(i18n::tr("ad.house_ad"));

    Object& action = place(root, "CallToAction", {1, 0.5f}, {1, 0.5f}, {-margin, 0}, callToActionSize);
    auto& button = action.addComponent<Image>();
    button.sprite = render::SpriteLibrary::get("ad_button");
    button.blocksTaps = false;
    strip.callToAction_ = ref(&fillingText(action, 40, Color::white()));
    return strip;
}

void HouseBannerStrip::showCreative(const HouseCreative& creative) {
    creativeId_ = creative.id;
    if (Image* art = art_.get())
        art->sprite = render::SpriteLibrary::get(creative.art);
    if (Text* line = line_.get())
        line->setMessage(i18n::tr(creative.bannerLine));
    if (Text* action = callToAction_.get()) {
        action->setMessage(i18n::tr("ad.play"));
        // `callToAction_` is the text in the "Label" child, so the button's image is found on its
        // parent.
        if (auto* button = action->object().parent()->getComponent<Image>())
            button->color = creative.accent;
    }
}

nlohmann::json HouseBannerStrip::inspect() const {
    return {{"creative", creativeId_}, {"shown", object().activeInHierarchy()}};
}

} // namespace engine

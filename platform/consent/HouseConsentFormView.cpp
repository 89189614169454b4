/*
 * Builds and runs a modal dialog as a tree of objects: a full-size backdrop, a panel with icon and
 * texts, and two choice buttons. The static build puts the view on the backdrop and leaves the
 * panel shrunk; update then grows it frame by frame. A click on a button reaches choose, which
 * destroys the tree and passes the answer to the callback given to build. Enabling and disabling
 * add and remove the view as an engine overlay.
 */
#include "platform/consent/HouseConsentFormView.h"

#include "platform/engine/Engine.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/system/AppIdentity.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Layout on the 1080-unit-wide portrait canvas, from the panel's centre.
constexpr Vec2 panelSize{960, 1480};
// These heights have to fit the panel's half height of 740. The title spans 355 to 465 and meets
// the icon's lower edge; the lower button spans -660 to -520, 20 units below the upper one and 80
// above the panel's edge.
constexpr Vec2 iconPosition{0, 560};
constexpr Vec2 iconSize{190, 190};
constexpr Vec2 titlePosition{0, 410};
constexpr Vec2 titleSize{820, 110};
constexpr Vec2 bodyPosition{0, -10};
constexpr Vec2 bodySize{800, 600};
constexpr Vec2 consentPosition{0, -430};
constexpr Vec2 refusePosition{0, -590};
constexpr Vec2 buttonSize{720, 140};
constexpr Color ink = Color::hex(0x2a2350);
constexpr double popSeconds = 0.35;
constexpr float popFrom = 0.6f;

Object& centred(Object& parent, std::string name, Vec2 position, Vec2 size) {
    Object& object = parent.createChild(std::move(name));
    object.rect().anchoredPosition = position;
    object.rect().sizeDelta = size;
    return object;
}

Text& words(Object& object, i18n::Message text, float fontSize, bool bold, Color color) {
    auto& result = object.addComponent<Text>();
    result.setMessage(std::move(text));
    result.fontSize = fontSize;
    result.bold = bold;
    result.color = color;
    return result;
}

void choiceButton(Object& panel, HouseConsentFormView& view, std::string name, Vec2 position,
                  std::string_view sprite, i18n::Message text, bool consented) {
    Object& button = centred(panel, std::move(name), position, buttonSize);
    button.addComponent<Image>().sprite = render::SpriteLibrary::get(sprite);
    // The handler holds the view weakly, so a click that arrives after the view is gone does
    // nothing.
    button.addComponent<Button>().addClickHandler([self = ref(&view), consented] {
        if (HouseConsentFormView* form = self.get())
            form->choose(consented);
    });
    Object& label = button.createChild("Label");
    // Anchored to the button's corners, the label follows its size: 124 of 140 units high, 14 from
    // the bottom and 2 from the top.
    label.rect().anchorMin = {0, 0};
    label.rect().anchorMax = {1, 1};
    label.rect().sizeDelta = {0, -16};
    label.rect().anchoredPosition = {0, 6};
    words(label, std::move(text), 52, true, Color::white());
}

} // namespace

HouseConsentFormView& HouseConsentFormView::build(Object& parent, std::function<void(bool)> chosen) {
    Object& root = parent.createChild("HouseConsentForm");
    root.rect().anchorMin = {0, 0};
    root.rect().anchorMax = {1, 1};
    root.rect().sizeDelta = {0, 0};
    // The dimmed backdrop takes every tap that misses the panel's buttons.
    root.addComponent<Image>().color = Color::hex(0x140a30, 0.72f);
    auto& view = root.addComponent<HouseConsentFormView>();
    view.chosen_ = std::move(chosen);

    Object& panel = centred(root, "Panel", {0, 0}, panelSize);
    panel.addComponent<Image>().sprite = render::SpriteLibrary::get("consent_panel");
    centred(panel, "Icon", iconPosition, iconSize).addComponent<Image>().sprite =
        render::SpriteLibrary::get("consent_shield");
    words(centred(panel, "Title", titlePosition, titleSize), i18n::tr("consent.title"), 72, true, ink);
    words(centred(panel, "Body", bodyPosition, bodySize),
          i18n::tr("consent.body").arg("app", AppIdentity::current().displayName), 40, false, ink);
    choiceButton(panel, view, "ConsentButton", consentPosition, "consent_button_yes", i18n::tr("consent.yes"),
                 true);
    choiceButton(panel, view, "DoNotConsentButton", refusePosition, "consent_button_no",
                 i18n::tr("consent.no"), false);

    view.panel_ = panel.handle();
    panel.setLocalScale({popFrom, popFrom, 1});
    return view;
}

void HouseConsentFormView::onEnable() {
    engine().addOverlay(*this, {});
}

void HouseConsentFormView::onDisable() {
    engine().removeOverlay(*this);
}

void HouseConsentFormView::update() {
    // The panel grows from 60% to its full size with an overshoot, on unscaled time.
    if (shown_ >= popSeconds)
        return;
    // Capping the time makes the last step use a fraction of exactly 1, where the easing gives 1
    // and the scale 0.6 + 0.4 = 1; after that update returns early.
    shown_ = std::min(popSeconds, shown_ + engine().time().unscaledDeltaTime);
    const float scale = popFrom + (1 - popFrom) * tween::easeOutBack(static_cast<float>(shown_ / popSeconds));
    if (Object* panel = panel_.get())
        panel->setLocalScale({scale, scale, 1});
}

void HouseConsentFormView::choose(bool consented) {
    if (answered_)
        return;
    // Set before the destruction and the callback, so that a second click or a nested call cannot
    // report another choice.
    answered_ = true;
    // Outside a frame the object goes at once, and this view with it.
    auto chosen = chosen_;
    object().destroy();
    // From here on only the parameter and the local copy are used, as the members may no longer
    // exist. An empty callback is allowed.
    if (chosen)
        chosen(consented);
}

nlohmann::json HouseConsentFormView::inspect() const {
    return {{"answered", answered_}};
}

} // namespace engine

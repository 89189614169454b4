#include "screens/authoring/ResumeOfferAuthoring.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "screens/ResumeOffer.h"
#include "screens/authoring/AuthoringKit.h"

using namespace authoring;
using engine::Object;

namespace {

constexpr engine::Color shade{0.05f, 0.03f, 0.15f, 0.66f};
constexpr engine::Color blue = engine::Color::hex(0x3D7BF7);
constexpr CaptionLook captions{.iconScale = 0.66f,
                               .iconInset = 34,
                               .iconY = 4,
                               .iconGap = 8,
                               .captionY = 6,
                               .captionMargin = 50,
                               .outline = 4,
                               .wrap = true};

} // namespace

void addResumeOffer(Object& root) {
    auto& offer = root.createChild("ResumeOffer").addComponent<ResumeOffer>();
    Object& popup = dimmedLayer(root, "resumeOfferPopup", shade);
    Object& dialog = place(popup, "Dialog", {0, 40}, {880, 820});
    image(dialog, "panel_popup", panelFallback);
    label(dialog, "Title", {0, 300}, {780, 110}, "Game in progress", 66, ink);
    message(dialog, "Message", {0, 170}, {740, 120},
            "Your last game was interrupted. Pick it up where you left it?", 44);
    offer.summaryText = engine::ref(&message(dialog, "Summary", {0, 65}, {800, 60}, "", 34));
    captionButton(dialog, "ResumeBtn", {0, -100}, {600, 150}, "btn_green", greenFallback, "RESUME YOUR GAME",
                  50, call(offer, &ResumeOffer::ResumeBtnClicked), PressMotion::Bounce, {}, captions);
    captionButton(dialog, "DiscardBtn", {0, -265}, {460, 120}, "btn_blue", blue, "DISCARD", 44,
                  call(offer, &ResumeOffer::DiscardBtnClicked), PressMotion::Bounce, {}, captions);
    popInOnShow(popup, dialog, 0.35f);
    popup.setActive(false);
    offer.panel = popup.handle();
}

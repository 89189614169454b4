#include "screens/authoring/ResumeOfferAuthoring.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "screens/ResumeOffer.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/LandscapePage.h"
#include "screens/authoring/MenuLook.h"

using namespace authoring;
using engine::Object;

namespace {

constexpr engine::Color blue = engine::Color::hex(0x3D7BF7);

} // namespace

void addResumeOffer(Object& root) {
    auto& offer = root.createChild("ResumeOffer").addComponent<ResumeOffer>();
    Object& popup = dimmedLayer(root, "resumeOfferPopup", menuDimmer);
    Object& dialog = place(popup, "Dialog", {0, 40}, {880, 820});
    image(dialog, "panel_popup", panelFallback);
    label(dialog, "Title", {0, 300}, {780, 110}, tr("resume.title"), 66, ink);
    message(dialog, "Message", {0, 170}, {740, 120}, tr("resume.text"), 44);
    offer.summaryText = engine::ref(&message(dialog, "Summary", {0, 65}, {800, 60}, {}, 34));
    captionButton(dialog, "ResumeBtn", {0, -100}, {600, 150}, "btn_green", greenFallback, tr("resume.resume"),
                  50, call(offer, &ResumeOffer::ResumeBtnClicked), PressMotion::Bounce, {}, menuCaptions);
    captionButton(dialog, "DiscardBtn", {0, -265}, {460, 120}, "btn_blue", blue, tr("resume.discard"), 44,
                  call(offer, &ResumeOffer::DiscardBtnClicked), PressMotion::Bounce, {}, menuCaptions);
    arrangeInLandscape(popup, dialog, dialog.rect().anchoredPosition, dialog.rect().sizeDelta, {wholePanel});
    popInOnShow(popup, dialog, 0.35f);
    popup.setActive(false);
    offer.panel = popup.handle();
}

#include "screens/authoring/PrivacyPageAuthoring.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "screens/PrivacyPage.h"
#include "screens/ShapeLayout.h"
#include "screens/authoring/AuthoringKit.h"
#include "screens/authoring/LandscapePage.h"
#include "screens/authoring/MenuLook.h"

using namespace authoring;
using engine::Object;

namespace {

constexpr engine::Color blue = engine::Color::hex(0x3D7BF7);
constexpr engine::Color red = engine::Color::hex(0xE84A5F);

} // namespace

PrivacyPage& buildPrivacyPage(Object& root) {
    Object& layer = dimmedLayer(root, "privacyPage", menuDimmer);
    auto& page = layer.addComponent<PrivacyPage>();

    Object& main = place(layer, "PrivacyDialog", {0, 40}, {900, 1100});
    image(main, "panel_popup", panelFallback);
    label(main, "Title", {0, 450}, {780, 100}, tr("privacy.title"), 72, ink);
    message(main, "Explanation", {0, 255}, {780, 240}, tr("privacy.explanation"), 38);
    page.answerText = engine::ref(&message(main, "Answer", {0, 85}, {780, 100}, {}, 40));
    captionButton(main, "ConsentAgainBtn", {0, -95}, {680, 150}, "btn_green", greenFallback,
                  tr("privacy.change_consent"), 44, call(page, &PrivacyPage::ConsentAgainBtnClicked),
                  PressMotion::Bounce, {}, menuCaptions);
    captionButton(main, "DeleteDataBtn", {0, -260}, {680, 150}, "btn_red", red, tr("privacy.delete_data"), 48,
                  call(page, &PrivacyPage::DeleteDataBtnClicked), PressMotion::Bounce, {}, menuCaptions);
    captionButton(main, "PrivacyCloseBtn", {0, -420}, {460, 120}, "btn_blue", blue, tr("common.close"), 44,
                  call(page, &PrivacyPage::CloseBtnClicked), PressMotion::Bounce, {}, menuCaptions);
    page.mainPage = main.handle();
    // Landscape: what the page is about beside what it does.
    arrangeInLandscape(layer, main, landscapePagePosition, {1800, 820},
                       {{.top = 520, .bottom = 400, .from = {0, 450}, .to = {0, 320}},
                        {.top = 300, .bottom = 40, .from = {0, 170}, .to = {-420, 40}},
                        {.top = -40, .bottom = -480, .from = {0, -260}, .to = {450, -10}}});

    Object& confirm = place(layer, "DeleteConfirmDialog", {0, 40}, {880, 760});
    image(confirm, "panel_popup", panelFallback);
    label(confirm, "Title", {0, 260}, {780, 110}, tr("privacy.delete_title"), 66, ink);
    page.deleteMessageText =
        engine::ref(&message(confirm, "Message", {0, 80}, {760, 220}, tr("privacy.delete_text"), 40));
    captionButton(confirm, "ConfirmDeleteBtn", {0, -140}, {520, 150}, "btn_red", red, tr("privacy.delete"),
                  56, call(page, &PrivacyPage::ConfirmDeleteBtnClicked), PressMotion::Bounce, {},
                  menuCaptions);
    captionButton(confirm, "CancelDeleteBtn", {0, -295}, {460, 120}, "btn_blue", blue, tr("common.cancel"),
                  44, call(page, &PrivacyPage::CancelDeleteBtnClicked), PressMotion::Bounce, {},
                  menuCaptions);
    confirm.setActive(false);
    page.confirmPage = confirm.handle();
    arrangeInLandscape(layer, confirm, confirm.rect().anchoredPosition, confirm.rect().sizeDelta,
                       {wholePanel});

    popInOnShow(layer, main, 0.35f);
    layer.setActive(false);
    return page;
}

void addPrivacyEntry(Object& menuRoot) {
    PrivacyPage& page = buildPrivacyPage(menuRoot);
    // The last entry of the promotion row, which lays its entries out side by side and shrinks as a
    // whole to fit its room: however many entries the feed brings, none lies over it. As tall as
    // the row's round buttons, so that a finger hits it wherever they are large enough.
    Object* row = menuRoot.find("PromoSlot/Promotion");
    Object& parent = row ? *row : menuRoot;
    Object& entry =
        captionButton(parent, "PrivacyBtn", {0, 0}, {250, 124}, "btn_blue", blue, tr("privacy.button"), 34,
                      call(page, &PrivacyPage::Open), PressMotion::Bounce, {}, menuCaptions);
    // A landscape menu has no room for it beside the promotion: the options page leads there.
    if (auto* layout = menuRoot.getComponent<ShapeLayout>())
        layout->addLandscapePlacement(entry, {.hidden = true});
    addPrivacyToOptions(menuRoot, page);
}

void addPrivacyToOptions(Object& root, PrivacyPage& page) {
    // Beside the options page's title, where every screen with the page reaches it.
    if (Object* body = root.find("optionsPage/Body"))
        captionButton(*body, "OptionsPrivacyBtn", {-345, 764}, {240, 96}, "btn_blue", blue,
                      tr("privacy.button"), 36, call(page, &PrivacyPage::Open), PressMotion::Bounce, {},
                      menuCaptions);
}

void addGamePrivacy(Object& gameRoot) {
    addPrivacyToOptions(gameRoot, buildPrivacyPage(gameRoot));
}

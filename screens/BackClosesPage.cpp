/*
 * Finds the page the back key should close by stamping each page with a growing number when it is
 * enabled and picking the highest stamp among those still active that have a close action.
 */
#include "screens/BackClosesPage.h"

#include "platform/engine/Object.h"

#include <vector>

namespace {

std::uint64_t showings = 0;

} // namespace

void BackClosesPage::onEnable() {
    // Showing a page again gives it a new stamp, so it moves back to the top.
    shownAt_ = ++showings;
}

bool BackClosesPage::CloseTopmost(const engine::Object& root) {
    std::vector<BackClosesPage*> pages;
    root.getComponentsInChildren(pages);
    BackClosesPage* topmost = nullptr;
    for (BackClosesPage* page : pages)
        if (page->enabled() && page->object().activeInHierarchy() && page->close &&
            (!topmost || page->shownAt_ > topmost->shownAt_))
            topmost = page;
    if (!topmost)
        return false;
    // A copy: closing may hide the page, and with it this component.
    const auto close = topmost->close;
    close();
    return true;
}

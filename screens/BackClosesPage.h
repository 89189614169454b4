#pragma once

#include "platform/engine/Component.h"

#include <cstdint>
#include <functional>

// Makes the back key close the page it sits on, the way the page's own close button does. The
// screen under the pages asks `CloseTopmost` when the key goes down: the page shown last of those
// still on screen closes, and only with none shown does the key act on the screen itself.
class BackClosesPage : public engine::Component {
public:
    // What closing the page does (the close button's action).
    std::function<void()> close;

    // Closes the page shown most recently of those on screen; false when no such page is shown.
    static bool CloseTopmost(const engine::Object& root);

protected:
    void onEnable() override;

private:
    // When the page was last shown, in the order pages were shown.
    std::uint64_t shownAt_ = 0;
};

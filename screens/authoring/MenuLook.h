#pragma once

#include "platform/engine/Geometry.h"
#include "screens/authoring/AuthoringKit.h"

// The menu's shared look, used by the menu scene and the panels built over it (the privacy page,
// the resume offer), so that they dim the menu and place their captions the same way.
namespace authoring {

// The shade laid over the menu under a panel: a little darker than the game's.
inline constexpr engine::Color menuDimmer{0.05f, 0.03f, 0.15f, 0.66f};

// Where the menu's caption buttons put their icon and caption.
inline constexpr CaptionLook menuCaptions{.iconScale = 0.66f,
                                          .iconInset = 34,
                                          .iconY = 4,
                                          .iconGap = 8,
                                          .captionY = 6,
                                          .captionMargin = 50,
                                          .outline = 4,
                                          .wrap = true};

} // namespace authoring

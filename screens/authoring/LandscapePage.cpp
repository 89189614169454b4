/*
 * Records a panel's landscape placement in its page's arrangement component, which the first call
 * creates and later calls share.
 */
#include "screens/authoring/LandscapePage.h"

#include "platform/engine/Object.h"

namespace authoring {

LandscapeArrangement& arrangeInLandscape(engine::Object& page, engine::Object& panel, engine::Vec2 position,
                                         engine::Vec2 size, std::vector<LandscapeBlock> blocks) {
    auto* arrangement = page.getComponent<LandscapeArrangement>();
    if (!arrangement)
        arrangement = &page.addComponent<LandscapeArrangement>();
    // Appends without searching, so a repeated call for one panel adds a second entry.
    arrangement->panels.push_back({panel.handle(), position, size, std::move(blocks)});
    return *arrangement;
}

} // namespace authoring

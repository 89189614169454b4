/*
 * Registers the app's scenes on an engine that the test steps by hand. Settings, services, the log
 * and the random seed are put to a known start first, and the mode, settings store and services
 * are put back at the end, so that one test does not colour the next.
 */
#include "tests/support/AppScreen.h"

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "core/GameServices.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Random.h"
#include "rules/Gametype.h"
#include "screens/MenuScript.h"

#include <stdexcept>
#include <string>

namespace testsupport {

AppScreen::AppScreen() {
    engine::SettingsStore::instance().close();
    GameServices::Reset();
    engine::Log::clearRecent();
    engine::Random::seed(11);
    engine::SettingsStore::instance().setInt("RatePopup", 1);
    engine::SettingsStore::instance().setInt("howtoplay", 1);
    app::registerScenes(engine, app::Options{});
}

// The body runs before the `engine` member is destroyed, so the engine still exists while the
// services are reset.
AppScreen::~AppScreen() {
    MenuScript::myGameType = Gametype::SingleCardEasy;
    engine::SettingsStore::instance().close();
    GameServices::Reset();
}

void AppScreen::resize(int width, int height) {
    engine.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

void AppScreen::runFor(double seconds) {
    // Rounds up to whole frames: 0.01 s runs one frame of 1/60 s, and zero or less runs none.
    for (double t = 0; t < seconds; t += frame)
        engine.runFrame(frame);
}

engine::Object& AppScreen::at(std::string_view path) const {
    engine::Object* found = engine.findObject(path);
    if (!found)
        throw std::runtime_error("no object " + std::string(path));
    return *found;
}

void AppScreen::tap(std::string_view path) {
    const engine::Vec2 centre = at(path).worldRect().center();
    engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
    engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
    engine.runFrame(frame);
}

} // namespace testsupport

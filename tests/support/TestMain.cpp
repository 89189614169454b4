#include "app/Product.h"

#include <gtest/gtest.h>

// Tests run headless and silent; the SDL drivers are set by CTest's environment as well, so a
// test program started by hand behaves the same.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The games a test starts show English whatever the machine's locale (a test may set LANG to
    // place the player in a region); a test of another language chooses it.
    setenv("LANGUAGE", "en", 0);
    // The platform runs as the game does: its folders, notifications, environment variables and
    // house adverts.
    engine::AppIdentity::set(app::productIdentity());
    engine::HouseCreative::use(app::productHouseCreatives());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once

#include <string>

// A developer's switch to force the consent form on one test device: with `enableDebugGeography`
// on and the device's id in `testDeviceId`, the consent request pretends the device is in the EEA.
struct ConsentSettings {
    bool enableDebugGeography = false;
    // The consent provider's hashed id of the test device.
    std::string testDeviceId;
};

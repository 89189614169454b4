#pragma once

#include "platform/system/AppIdentity.h"

namespace app {

// The product the platform runs: its name in the window title and notifications, its data folder,
// the prefix of the environment variables a deployment sets (BINGO_ANALYTICS_URL, ...).
inline engine::AppIdentity productIdentity() {
    return {.displayName = "Bingo",
            .folderName = "bingo",
            .environmentPrefix = "BINGO_",
            .version = BINGO_VERSION};
}

} // namespace app

#pragma once

#include "platform/engine/Component.h"

#include <string>
#include <string_view>

// Opens the platform store's page of another app, for the screens' "more games" buttons.
class MoreGames : public engine::Component {
public:
    // The store's host, a deployment setting set when the screen is authored.
    std::string storeHost = "store.example.com";

    // https://<storeHost>/store/apps/details?id=<bundleId>, the identifier percent-encoded.
    std::string StorePageUrl(std::string_view bundleId) const;
    // Opens the store page of the app `bundleId` with the system's link opener.
    void GameIconClicked(const std::string& bundleId);
};

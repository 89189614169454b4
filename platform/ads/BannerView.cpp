/*
 * Leaves the choice of banner class to the installed provider, or to the house provider when none
 * is installed.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/Advertising.h"

namespace engine {

std::shared_ptr<BannerView> BannerView::create(const std::string& adUnitId, AdSize size,
                                               AdPosition position) {
    return Advertising::provider().createBanner(adUnitId, size, position);
}

} // namespace engine

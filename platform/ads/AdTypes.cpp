/*
 * Formats advert errors and response details for the logs, printing an error code as its
 * enumerator's number.
 */
#include "platform/ads/AdTypes.h"

#include <fmt/format.h>

namespace engine {

std::string AdError::text() const {
    return fmt::format("Code: {}, Message: {}", static_cast<int>(code), message);
}

std::string ResponseInfo::text() const {
    // Doubled braces print one literal brace.
    return fmt::format("{{ResponseId: {}, Adapter: {}, AdUnit: {}}}", responseId, adapter, adUnitId);
}

} // namespace engine

/*
 * Reports the group's alpha and its interaction and tap switches as JSON.
 */
#include "platform/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json CanvasGroup::inspect() const {
    return {{"alpha", alpha}, {"interactable", interactable}, {"blocksTaps", blocksTaps}};
}

} // namespace engine

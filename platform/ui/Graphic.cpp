/*
 * Reports the colour as four channels, along with the tap switch.
 */
#include "platform/ui/Graphic.h"

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json Graphic::inspect() const {
    return {{"color", {color.r, color.g, color.b, color.a}}, {"blocksTaps", blocksTaps}};
}

} // namespace engine

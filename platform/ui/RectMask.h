#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Clips the drawing and the taps of its descendants to its object's rectangle.
class RectMask : public Component {};

} // namespace engine

#pragma once

#include "platform/engine/Geometry.h"

#include <string>

namespace engine {
class Object;
}

// The options page, hidden until its button opens it, and the buttons that open it.
engine::Object& buildOptionsPage(engine::Object& parent);
// A round button with the options icon that shows `page`.
engine::Object& buildOptionsButton(engine::Object& parent, std::string name, engine::Vec2 position,
                                   float size, engine::Object& page);

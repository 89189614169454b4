#pragma once

namespace engine {
class Object;
}

// Puts the advertising and consent components on the start-up object that lives for the whole
// run, with their authored settings: the ad unit ids of the four formats, how the house provider
// serves them, and the consent test device. Call it after the object's own components are added;
// on a duplicate start-up object that is already going, it adds nothing.
void addAdvertisingComponents(engine::Object& gameConfigsObject);

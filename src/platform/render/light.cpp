/*
 * Lists the light's type, intensity, range, spot angle and colour under the names used for them as
 * described fields.
 */
#include "platform/render/light.h"

#include "platform/core/type_registry.h"

namespace platform::render {

void Light::describe(Descriptor<Light>& d) {
    d.field("type", &Light::type)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("color", &Light::color);
}

} // namespace platform::render

/*
 * Binds each of the record's three members to a string name through the descriptor.
 */
#include "building/build_objects.h"

namespace game {

void BuildObjects::describe(platform::Descriptor<BuildObjects>& d) {
    d.field("prefab", &BuildObjects::prefab)
        .field("name", &BuildObjects::name)
        .field("preview", &BuildObjects::preview);
}

} // namespace game

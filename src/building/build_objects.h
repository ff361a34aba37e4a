#pragma once
// BuildObjects: one entry of the piece list, the built piece's template and its preview's.

#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

#include <string>

namespace game {

/// Plain record of Building's piece list; its index is the piece number the save keeps.
struct BuildObjects {
    static void describe(platform::Descriptor<BuildObjects>& d);

    /// Template of the built piece.
    platform::Ref<platform::GameObject> prefab;
    /// Compared with the names that earn mission credit or turn a door wall's anchor.
    std::string name;
    /// Template of the preview; it carries a PreviewObject.
    platform::Ref<platform::GameObject> preview;
};

} // namespace game

#include "inventory/register_types.h"

#include "inventory/backpack.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "inventory/item_pictures.h"
#include "inventory/message_manager.h"
#include "inventory/msg.h"
#include "platform/audio/register_types.h"
#include "platform/core/type_registry.h"
#include "platform/physics/register_types.h"
#include "platform/render/register_types.h"
#include "platform/ui/register_types.h"

namespace game {

void registerInventoryTypes() {
    static const bool done = [] {
        platform::ui::registerTypes();
        platform::audio::registerTypes();
        platform::physics::registerTypes();
        platform::render::registerTypes();
        auto& r = platform::TypeRegistry::global();
        r.add<Item>("Item");
        r.add<Backpack>("Backpack");
        r.add<BackpackSystem>("BackpackSystem");
        r.add<Msg>("Msg");
        r.add<MessageManager>("MessageManager");
        installItemPictureLoader();
        return true;
    }();
    (void)done;
}

} // namespace game

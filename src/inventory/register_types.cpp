/*
 * Hands registerOnce one step that adds the item, backpack, notice and crafting types to the
 * registry.
 */
#include "inventory/register_types.h"

#include "inventory/backpack.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "inventory/item_pictures.h"
#include "inventory/message_manager.h"
#include "inventory/msg.h"
#include "inventory/recept_manager.h"
#include "platform/core/type_registry.h"
#include "platform/register_types.h"

namespace game {

void registerInventoryTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        // Engine types come first because the inventory types have fields built on them, such as
        // MessageManager's Ref<platform::ui::Text>.
        platform::registerTypes();
        r.add<Item>();
        r.add<Backpack>();
        r.add<BackpackSystem>();
        r.add<Msg>();
        r.add<MessageManager>();
        r.add<ReceptManager>();
        installItemPictureLoader();
    });
}

} // namespace game

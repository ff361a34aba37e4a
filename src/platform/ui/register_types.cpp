/*
 * Adds the canvas, layout, graphic and button component types to the type registry and makes
 * loadSprite the global asset library's loader for Sprite, all inside registerOnce so that
 * repeated calls do no harm.
 */
#include "platform/ui/register_types.h"

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

namespace platform::ui {

void registerTypes() {
    registerOnce([](TypeRegistry& r) {
        r.add<Graphic>();
        r.add<Canvas>();
        r.add<RectTransform>();
        r.add<Image>();
        r.add<Text>();
        r.add<Outline>();
        r.add<Button>();
        AssetLibrary::global().setLoader<Sprite>(loadSprite);
    });
}

} // namespace platform::ui

#include "platform/ui/register_types.h"

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"
#include "platform/input/register_types.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

namespace platform::ui {

void registerTypes() {
    static const bool done = [] {
        input::registerTypes();
        auto& r = TypeRegistry::global();
        r.add<Graphic>("Graphic");
        r.add<Canvas>("Canvas");
        r.add<RectTransform>("RectTransform");
        r.add<Image>("Image");
        r.add<Text>("Text");
        r.add<Outline>("Outline");
        r.add<Button>("Button");
        AssetLibrary::global().setLoader<Sprite>(loadSprite);
        return true;
    }();
    (void)done;
}

} // namespace platform::ui

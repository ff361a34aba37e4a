#pragma once
// MessageManager: shows queued notices one at a time in a panel that fades in, stays and fades out.

#include "inventory/msg.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

#include <vector>

namespace game {

class MessageManager final : public platform::Component {
public:
    static void describe(platform::Descriptor<MessageManager>& d);

    /// The live notice queue.
    static inline platform::EngineRef<MessageManager> Instance;

    /// The queue; element 0 is the notice on screen or next to show.
    std::vector<Msg> messeges;
    /// The notice panel (its image is the background); hidden between notices.
    platform::Ref<platform::GameObject> msgPanel;
    /// Receives the notice's text.
    platform::Ref<platform::ui::Text> msgText;
    /// A second label beside the text, set in the scene and only faded.
    platform::Ref<platform::ui::Text> msgTextPlus;
    /// Receives the notice's picture.
    platform::Ref<platform::ui::Image> itemImage;

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    /// Appends `msg` to the queue.
    void Add(Msg msg);
    /// The same as Add.
    void ShowMessege(Msg msg);
    /// Shows element 0 with its fades and removes it at the end.
    platform::Routine Show();

    /// True while a notice is on screen (from the start of Show to its end).
    bool showing() const { return !canShowMsg; }

private:
    void setAlpha(const platform::Ref<platform::ui::Image>& background, float t);

    /// True when no notice is on screen.
    bool canShowMsg = true;
    platform::Ref<platform::audio::AudioSource> source;
};

} // namespace game

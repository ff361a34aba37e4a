#pragma once
// Settings: the settings panel's quality and music choices, kept in the preference store.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

#include <vector>

namespace game {

/// "quality" holds the chosen level (1 and up; absent: the platform default stays), "music" 1 for on
/// and -2 for off (absent reads 0: on). Restored from the store before the panel's first frame.
class Settings final : public platform::Component {
public:
    static void describe(platform::Descriptor<Settings>& d);

    /// The value of "music" that means off, and the one that means on.
    static constexpr int kMusicOff = -2;
    static constexpr int kMusicOn = 1;

    /// One quality button per level: btns[i] stands for level i + 1.
    std::vector<platform::Ref<platform::ui::Image>> btns;
    /// btnMusic[0] switches the music off, btnMusic[1] on.
    std::vector<platform::Ref<platform::ui::Button>> btnMusic;
    /// The music; muted while the music is off.
    platform::Ref<platform::audio::AudioSource> source;

    /// A quality button's handler: sets the platform level `id`, stores it and highlights its button.
    /// An id without a button is ignored.
    void ChangeQuality(int id);
    /// The music buttons' handler; the button of the state in force is the one that cannot be pressed.
    void ChangeMusic(bool isOn);
    /// Colours every quality button white and button `_id` green.
    void UpdateGUI(int _id);

    void start() override;
};

/// On the game camera: the stored quality turns on bloom (2 and up) and the refractive sea (3).
class CameraSettings final : public platform::Component {
public:
    static void describe(platform::Descriptor<CameraSettings>& d);

    /// The sea whose rendering mode quality 3 raises; unset, the scene's sea (a template cannot name it).
    platform::Ref<platform::GameObject> water;

    void start() override;
};

} // namespace game

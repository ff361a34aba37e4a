/*
 * Applies the player's quality and music choices and stores them as preferences. Settings restores
 * them in start() by calling the same methods the buttons use, so the buttons, the live state and
 * the stored values change together. CameraSettings reads the stored quality by itself when its
 * scene starts and switches on the matching camera and water effects.
 */
#include "frontend/settings.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/render/effects.h"
#include "platform/render/quality_settings.h"

namespace game {

namespace {

// Written by Settings and read by CameraSettings, so both must use the same key.
constexpr const char* kQualityKey = "quality";
constexpr const char* kMusicKey = "music";
constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr platform::Color kChosen{0.3f, 0.85f, 0.35f, 1};

} // namespace

void Settings::describe(platform::Descriptor<Settings>& d) {
    using Self = Settings;
    d.field("btns", &Self::btns)
        .field("btnMusic", &Self::btnMusic)
        .field("source", &Self::source)
        .method("ChangeQuality", &Self::ChangeQuality)
        .method("ChangeMusic", &Self::ChangeMusic)
        .method("UpdateGUI", &Self::UpdateGUI);
}

void Settings::start() {
    auto& prefs = engine().system<platform::prefs::Preferences>();
    if (prefs.hasKey(kQualityKey)) ChangeQuality(prefs.getInt(kQualityKey));
    // Only a stored "off" is acted on; otherwise the buttons and the source stay as the scene set
    // them.
    if (prefs.getInt(kMusicKey) == kMusicOff) ChangeMusic(false);
}

void Settings::ChangeQuality(int id) {
    // A stored or bound level without its button (or without a platform level) changes nothing.
    auto& quality = engine().system<platform::render::QualitySettings>();
    // Level 0 has no button, so level 1 belongs to btns[0]. With three buttons and four platform
    // levels, 1 to 3 are accepted.
    if (id < 1 || id > static_cast<int>(btns.size()) || id >= static_cast<int>(quality.names().size())) {
        platform::log::warning("Settings: no quality button for level " + std::to_string(id));
        return;
    }
    quality.setLevel(id);
    // Stored only after the check, so a rejected level never replaces the saved one.
    engine().system<platform::prefs::Preferences>().setInt(kQualityKey, id);
    UpdateGUI(id);
}

void Settings::UpdateGUI(int _id) {
    // Clearing every button first leaves at most one highlighted, and none for a level out of
    // range.
    for (const auto& b : btns)
        if (b) b->color = kWhite;
    if (_id >= 1 && _id <= static_cast<int>(btns.size()) && btns[static_cast<size_t>(_id - 1)])
        btns[static_cast<size_t>(_id - 1)]->color = kChosen;
}

void Settings::ChangeMusic(bool isOn) {
    // Index 0 is the "off" button: it cannot be pressed while the music is off.
    if (btnMusic.size() > 0 && btnMusic[0]) btnMusic[0]->interactable = isOn;
    if (btnMusic.size() > 1 && btnMusic[1]) btnMusic[1]->interactable = !isOn;
    engine().system<platform::prefs::Preferences>().setInt(kMusicKey, isOn ? kMusicOn : kMusicOff);
    // The source is muted, not stopped.
    if (source) source->mute = !isOn;
}

void CameraSettings::describe(platform::Descriptor<CameraSettings>& d) { d.field("water", &CameraSettings::water); }

void CameraSettings::start() {
    // The stored choice, not the live level: a new quality reaches the camera at the next load.
    const int quality = engine().system<platform::prefs::Preferences>().getInt(kQualityKey);
    // Levels 2 and 3 get bloom, and 3 also gets refractive water; any other value leaves the
    // scene's setup as it is.
    if (quality != 2 && quality != 3) return;
    if (auto* bloom = gameObject().getComponent<platform::render::Bloom>()) bloom->setEnabled(true);
    if (quality != 3) return;
    // An assigned water object is used even if it has no WaterSurface; the search runs only when
    // none is assigned.
    auto* sea = water ? water->getComponent<platform::render::WaterSurface>()
                      : engine().findObjectOfType<platform::render::WaterSurface>();
    if (sea) sea->waterMode = platform::render::WaterMode::Refractive;
}

} // namespace game

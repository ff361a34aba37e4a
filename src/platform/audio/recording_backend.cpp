/*
 * Adds one record for each started voice, which later calls find by voice id and amend.
 */
#include "platform/audio/recording_backend.h"

namespace platform::audio {

void RecordingBackend::start(const VoiceStart& v) {
    m_plays.push_back({v.id, v.time, v.source, v.clip.name(), v.volume, v.volume, v.oneShot, v.loop, -1, false});
}

// Searches from the newest record back, so a repeated id means its latest play. The pointer is
// good only until m_plays next changes size.
RecordingBackend::Play* RecordingBackend::find(VoiceId id) {
    for (auto it = m_plays.rbegin(); it != m_plays.rend(); ++it)
        if (it->voice == id) return &*it;
    return nullptr;
}

void RecordingBackend::setVolume(VoiceId id, float volume) {
    if (Play* p = find(id)) p->lastVolume = volume;
}

void RecordingBackend::stop(VoiceId id, float time) {
    // The first ending stands: a stop after a release changes neither the time nor `cut`.
    if (Play* p = find(id); p && p->end < 0) {
        p->end = time;
        p->cut = true;
    }
}

void RecordingBackend::release(VoiceId id, float time) {
    if (Play* p = find(id); p && p->end < 0) p->end = time;
}

std::vector<RecordingBackend::Play> RecordingBackend::playsOf(std::string_view source) const {
    std::vector<Play> out;
    for (const Play& p : m_plays)
        if (p.source == source) out.push_back(p);
    return out;
}

} // namespace platform::audio

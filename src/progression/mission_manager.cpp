/*
 * Runs a linear chain of missions from reported actions. MissionAction counts a report for the
 * current mission and, once the needed count is reached, moves currentMission on and starts the
 * CheckMissions routine, which shows the completion message and then calls UpdateGUI for the next
 * description. Texts are picked by language at the moment they are written, so a language change
 * appears only with the next write.
 */
#include "progression/mission_manager.h"

#include "frontend/localization.h"
#include "inventory/backpack_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/tween/tween_system.h"

namespace game {

void MissionManager::describe(platform::Descriptor<MissionManager>& d) {
    using Self = MissionManager;
    d.field("currentMission", &Self::currentMission)
        .field("textMission", &Self::textMission)
        .field("missionDescription", &Self::missionDescription)
        .field("missionDescriptionRU", &Self::missionDescriptionRU)
        .field("missionCompleteDescr", &Self::missionCompleteDescr)
        .field("missionNeedCount", &Self::missionNeedCount)
        .field("missionCount", &Self::missionCount)
        .method("MissionAction", &Self::MissionAction)
        .method("UpdateGUI", &Self::UpdateGUI)
        .method("LoadCurrentMission", &Self::LoadCurrentMission);
}

void MissionManager::awake() {
    Instance = this;
    // Made here rather than before the first frame, so a report from another component's start counts.
    missions.assign(kMissionSlots, false);
    missionCount.assign(kMissionSlots, 0);
}

void MissionManager::start() { UpdateGUI(); }

bool MissionManager::russian() const {
    return Vantor::Localization::current() == platform::services::SystemLanguage::Russian;
}

void MissionManager::MissionAction(int id) {
    if (id != currentMission || !inSlots(id)) return;
    // A script may have replaced the counters with a shorter list.
    if (missionCount.size() < kMissionSlots) missionCount.resize(kMissionSlots, 0);
    const auto at = static_cast<size_t>(id);
    // Saturating, so a mission that has no needed count can be reported endlessly without the
    // counter wrapping to a negative number.
    missionCount[at] = platform::saturatingAdd(missionCount[at], 1);
    // With a needed count of 3, reports one and two return here and the third goes on to complete
    // the mission.
    if (at >= missionNeedCount.size() || missionCount[at] < missionNeedCount[at]) return;
    if (id == 0)
        if (BackpackSystem* bag = BackpackSystem::Instance.get()) bag->AddItems(ItemType::FLOOR, 1);
    // Raised before the message is shown: reports arriving during the display already count
    // towards the next mission, and UpdateGUI finds the new number after the wait.
    currentMission += 1;
    missions[at] = true;
    // A second completion within the display starts it afresh, so each message stays its two seconds.
    stopAllRoutines();
    startRoutine(CheckMissions());
}

platform::Routine MissionManager::CheckMissions() {
    if (textMission) textMission->text = russian() ? kCompleteRU : missionCompleteDescr;
    co_await platform::wait(kCompleteSeconds);
    UpdateGUI();
}

void MissionManager::UpdateGUI() {
    if (!textMission) return;
    const std::vector<std::string>& texts = russian() ? missionDescriptionRU : missionDescription;
    // A mission beyond the descriptions (a save from a longer chain) shows nothing and keeps its number.
    const bool known = currentMission >= 0 && static_cast<size_t>(currentMission) < texts.size();
    textMission->text = known ? texts[static_cast<size_t>(currentMission)] : std::string();
    platform::GameObject& line = textMission->gameObject();
    // The tween grows the line to full size, so it has to start from zero; otherwise a line
    // already at full size would show no pop-in.
    line.transform().setLocalScale({0, 0, 0});
    engine().system<platform::tween::TweenSystem>().scale(line, {1, 1, 1}, 1.0f, 0.0f,
                                                          platform::tween::Ease::ElasticOut);
}

void MissionManager::LoadCurrentMission(int curMis) {
    currentMission = curMis;
    UpdateGUI();
}

int MissionManager::counted(int id) const {
    // The size is checked as well as the slot range, because missionCount is an exposed field and
    // may have been replaced by a shorter list.
    return inSlots(id) && static_cast<size_t>(id) < missionCount.size() ? missionCount[static_cast<size_t>(id)] : 0;
}

bool MissionManager::completed(int id) const {
    return inSlots(id) && static_cast<size_t>(id) < missions.size() && missions[static_cast<size_t>(id)];
}

} // namespace game

#pragma once
// MissionManager: the chain of first-step missions, counted from the actions other components report.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

#include <string>
#include <vector>

namespace game {

/// Counts reports towards the current mission, shows its description on the mission line with a pop-in,
/// and on completion shows the completion message for two seconds before the next one. One per game scene.
class MissionManager final : public platform::Component {
public:
    static void describe(platform::Descriptor<MissionManager>& d);

    /// The live component.
    static inline platform::EngineRef<MissionManager> Instance;

    /// How many missions the counters cover; ids outside 0..15 are ignored.
    static constexpr int kMissionSlots = 16;
    /// How long the completion message stays before the next mission shows. [Units: s]
    static constexpr float kCompleteSeconds = 2;
    /// The completion message shown when the language is Russian.
    static constexpr const char* kCompleteRU = "Миссия выполнена!";

    /// The mission in progress, from 0; saved as "mission". One beyond the descriptions shows an empty line.
    int currentMission = 0;
    /// The mission line.
    platform::Ref<platform::ui::Text> textMission;
    /// Descriptions for every language but Russian, by mission.
    std::vector<std::string> missionDescription;
    /// The same in Russian.
    std::vector<std::string> missionDescriptionRU;
    /// The completion message for every language but Russian.
    std::string missionCompleteDescr;
    /// Actions needed per mission; a mission without an entry never completes.
    std::vector<int> missionNeedCount;

    void awake() override;
    void start() override;

    /// Reports one action towards mission `id`; a report for any other than the current one is ignored.
    void MissionAction(int id);
    /// Shows the current mission's description with a pop-in.
    void UpdateGUI();
    /// Makes `curMis` the current mission and shows it.
    void LoadCurrentMission(int curMis);
    /// The completion display: the message for two seconds, then the next mission.
    platform::Routine CheckMissions();

    /// Actions counted towards mission `id` (0 outside the counters).
    int counted(int id) const;
    /// Whether mission `id` was completed in this run.
    bool completed(int id) const;

private:
    bool russian() const;
    static bool inSlots(int id) { return id >= 0 && id < kMissionSlots; }

    std::vector<bool> missions;
    std::vector<int> missionCount;
};

} // namespace game

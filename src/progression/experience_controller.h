#pragma once
// ExperienceController: the player's experience points and level, with the level bar and its two labels.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/ui/graphic.h"

namespace game {

/// Nearly every productive action adds one point through `curExp`; a full level bar raises the level and
/// starts the next one empty (points beyond the threshold are dropped). One per game scene.
class ExperienceController final : public platform::Component {
public:
    static void describe(platform::Descriptor<ExperienceController>& d);

    /// The live component.
    static inline platform::EngineRef<ExperienceController> Instance;

    /// Current level; 1 from creation. A restored level below 0 is read as 0.
    int curLvl = 1;
    /// The level bar; its fill is `curExp` / the next level's threshold.
    platform::Ref<platform::ui::Image> fillExp;
    /// Shows `curExp` "/" threshold, for example "3/15".
    platform::Ref<platform::ui::Text> expText;
    /// Shows the word "Level" (translated by this object's LocalTranslate) and the level.
    platform::Ref<platform::ui::Text> lvlText;

    int curExp() const { return m_curExp; }
    /// Stores `value` (negative stores 0) and refreshes the level and the display.
    void setCurExp(int value);
    /// Adds `points` to `curExp`, saturating instead of wrapping.
    void addExp(int points = 1);
    /// Points needed for the next level: 5 × level + 10.
    int expNextLvl() const { return m_expNextLvl; }

    /// Applies the level-up rule, then writes the labels and the bar.
    void UpdateExp();

    void awake() override;
    void start() override;

private:
    int m_curExp = 0;
    int m_expNextLvl = 15;
};

} // namespace game

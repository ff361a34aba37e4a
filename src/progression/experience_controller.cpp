#include "progression/experience_controller.h"

#include "frontend/local_translate.h"
#include "platform/core/math.h"

#include <algorithm>
#include <limits>
#include <string>

namespace game {

namespace {

/// 15 at level 1, 20 at level 2; level 0 (a key never written) gives 10, and it never reaches 0.
int threshold(int level) {
    const long long raw = 5LL * std::max(level, 0) + 10;
    return static_cast<int>(std::min<long long>(raw, std::numeric_limits<int>::max()));
}

} // namespace

void ExperienceController::describe(platform::Descriptor<ExperienceController>& d) {
    using Self = ExperienceController;
    d.property("curExp", &Self::curExp, &Self::setCurExp)
        .field("curLvl", &Self::curLvl)
        .field("fillExp", &Self::fillExp)
        .field("expText", &Self::expText)
        .field("lvlText", &Self::lvlText)
        .method("UpdateExp", &Self::UpdateExp);
}

void ExperienceController::awake() {
    Instance = this;
    curLvl = 1;
}

// The labels are written from the start, so the level reads in the player's language before the first gain.
void ExperienceController::start() { UpdateExp(); }

void ExperienceController::setCurExp(int value) {
    m_curExp = std::max(value, 0);
    UpdateExp();
}

void ExperienceController::addExp(int points) { setCurExp(platform::saturatingAdd(m_curExp, points)); }

void ExperienceController::UpdateExp() {
    curLvl = std::max(curLvl, 0);
    m_expNextLvl = threshold(curLvl);
    // A loop: one large write passes one level at most, since the surplus is dropped.
    while (m_curExp >= m_expNextLvl) {
        m_curExp = 0;
        curLvl = platform::saturatingAdd(curLvl, 1);
        m_expNextLvl = threshold(curLvl);
    }
    // The word comes from this object's translations, so the label speaks the player's language.
    if (lvlText) lvlText->text = Vantor::LocalTranslate::textOf(gameObject(), "Level") + " " + std::to_string(curLvl);
    if (expText) expText->text = std::to_string(m_curExp) + "/" + std::to_string(m_expNextLvl);
    if (fillExp) fillExp->setFillAmount(static_cast<float>(m_curExp) / static_cast<float>(m_expNextLvl));
}

} // namespace game

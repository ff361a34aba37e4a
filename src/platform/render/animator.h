#pragma once
// Animator: an animation controller driven by named bool and trigger parameters.

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/name_map.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform::render {

/// A named bool parameter, as scene files and dumps show it.
struct AnimatorParameter {
    static void describe(Descriptor<AnimatorParameter>& d);
    std::string name;
    bool value = false;
};

/// One firing of a trigger: which, in which frame and at what game time.
struct FiredTrigger {
    static void describe(Descriptor<FiredTrigger>& d);
    std::string name;
    int frame = 0;
    float time = 0; ///< [Units: s]
};

/// Holds the parameters the game sets; the window plays the clips of `controller` from them. A
/// trigger stays set until the window consumes it or ResetTrigger clears it; every firing is also
/// kept in a record of the last kRecordLength firings.
class Animator final : public Component {
public:
    static constexpr size_t kRecordLength = 64;
    static void describe(Descriptor<Animator>& d);

    /// Which model's animations these parameters drive (the window's business).
    std::string controller;
    float speed = 1;

    void setBool(std::string_view name, bool value);
    /// False for a bool that was never set.
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    /// Clears a set trigger and says whether it was set (the window's state machine calls it).
    bool consumeTrigger(std::string_view name);
    /// Times `name` has fired since the component was created.
    int triggerCount(std::string_view name) const;
    const std::deque<FiredTrigger>& firedRecord() const { return m_record; }

    /// A bool or trigger found once by name, for a part that reads it every frame. It names the same
    /// parameter for the animator's life, whatever is set or loaded since; one not set yet reads false.
    enum class Slot : uint32_t {};
    Slot boolSlot(std::string_view name) { return slotOf(m_bools, name); }
    bool getBool(Slot slot) const { return m_bools[static_cast<size_t>(slot)].value; }
    Slot triggerSlot(std::string_view name) { return slotOf(m_triggers, name); }
    bool consumeTrigger(Slot slot);

    /// Described as "parameters": the bools, by name.
    std::vector<AnimatorParameter> parameters() const;
    void setParameters(std::vector<AnimatorParameter> values);
    /// Described as "firedTriggers": the record, oldest first (a write replaces it).
    std::vector<FiredTrigger> firedTriggers() const;
    void setFiredTriggers(std::vector<FiredTrigger> record);

private:
    void SetBool(const std::string& name, bool value) { setBool(name, value); }
    void SetTrigger(const std::string& name) { setTrigger(name); }
    void ResetTrigger(const std::string& name) { resetTrigger(name); }

    /// A parameter's value under its name; `listed` is false for a bool only resolved to a slot or
    /// cleared by a load, which reads false and is left out of "parameters".
    struct Named {
        std::string name;
        bool value = false;
        bool listed = false;
    };
    /// The entry of `name`, added at the end when there is none, so that earlier slots stay put.
    static Slot slotOf(std::vector<Named>& entries, std::string_view name);
    /// The entry of `name`, or nullptr.
    static const Named* find(const std::vector<Named>& entries, std::string_view name);
    static Named* find(std::vector<Named>& entries, std::string_view name);

    // In the order the names were first used; read by name or slot every frame by the creatures and hands.
    std::vector<Named> m_bools;
    std::vector<Named> m_triggers;
    NameMap<int> m_counts;
    std::deque<FiredTrigger> m_record;
};

} // namespace platform::render

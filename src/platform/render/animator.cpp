#include "platform/render/animator.h"

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace platform::render {

void AnimatorParameter::describe(Descriptor<AnimatorParameter>& d) {
    d.field("name", &AnimatorParameter::name).field("value", &AnimatorParameter::value);
}

void FiredTrigger::describe(Descriptor<FiredTrigger>& d) {
    d.field("name", &FiredTrigger::name).field("frame", &FiredTrigger::frame).field("time", &FiredTrigger::time);
}

void Animator::describe(Descriptor<Animator>& d) {
    d.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .property("parameters", &Animator::parameters, &Animator::setParameters)
        .copiedIntoClones()
        .property("firedTriggers", &Animator::firedTriggers, &Animator::setFiredTriggers)
        .method("SetBool", &Animator::SetBool)
        .method("SetTrigger", &Animator::SetTrigger)
        .method("ResetTrigger", &Animator::ResetTrigger);
}

void Animator::setBool(std::string_view name, bool value) { m_bools[name] = value; }

bool Animator::getBool(std::string_view name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

void Animator::setTrigger(std::string_view name) {
    m_triggers[name] = true;
    ++m_counts[name];
    m_record.push_back({std::string(name), engine().frameCount(), engine().time()});
    if (m_record.size() > kRecordLength) m_record.pop_front();
}

void Animator::resetTrigger(std::string_view name) {
    if (auto it = m_triggers.find(name); it != m_triggers.end()) it->second = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
    auto it = m_triggers.find(name);
    return it != m_triggers.end() && it->second;
}

bool Animator::consumeTrigger(std::string_view name) {
    auto it = m_triggers.find(name);
    if (it == m_triggers.end() || !it->second) return false;
    it->second = false;
    return true;
}

int Animator::triggerCount(std::string_view name) const {
    auto it = m_counts.find(name);
    return it == m_counts.end() ? 0 : it->second;
}

std::vector<AnimatorParameter> Animator::parameters() const {
    std::vector<AnimatorParameter> out;
    for (const auto& [name, value] : m_bools)
        out.push_back({name, value});
    return out;
}

void Animator::setParameters(std::vector<AnimatorParameter> values) {
    m_bools.clear();
    for (const auto& p : values)
        m_bools[p.name] = p.value;
}

std::vector<FiredTrigger> Animator::firedTriggers() const { return {m_record.begin(), m_record.end()}; }

void Animator::setFiredTriggers(std::vector<FiredTrigger> record) {
    m_record.assign(record.begin(), record.end());
    while (m_record.size() > kRecordLength)
        m_record.pop_front();
}

} // namespace platform::render

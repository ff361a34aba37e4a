/*
 * Keeps bools and triggers in two vectors that grow only at the end, so a Slot, which is an index
 * into one of them, goes on naming the same entry. Calls by name search linearly through find(),
 * while calls by slot index directly. Firing a trigger sets its flag, raises its count and adds to
 * a bounded record; consuming or resetting it changes only the flag.
 */
#include "platform/render/animator.h"

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

#include <algorithm>
#include <utility>

namespace platform::render {

void AnimatorParameter::describe(Descriptor<AnimatorParameter>& d) {
    d.field("name", &AnimatorParameter::name).field("value", &AnimatorParameter::value);
}

void FiredTrigger::describe(Descriptor<FiredTrigger>& d) {
    d.field("name", &FiredTrigger::name).field("frame", &FiredTrigger::frame).field("time", &FiredTrigger::time);
}

// Pending trigger flags and the per-name counts are not described here, only the bools and the
// record of firings.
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

Animator::Slot Animator::slotOf(std::vector<Named>& entries, std::string_view name) {
    if (const Named* entry = find(entries, name)) return static_cast<Slot>(entry - entries.data());
    // The first name gets slot 0, the next slot 1. Growing may move the entries in memory, so hold
    // slots across calls, not pointers or references.
    entries.push_back(Named{std::string(name), false, false});
    return static_cast<Slot>(entries.size() - 1);
}

const Animator::Named* Animator::find(const std::vector<Named>& entries, std::string_view name) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Named& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

Animator::Named* Animator::find(std::vector<Named>& entries, std::string_view name) {
    // as_const selects the const overload; without it this function would call itself.
    return const_cast<Named*>(find(std::as_const(entries), name));
}

void Animator::setBool(std::string_view name, bool value) {
    Named& entry = m_bools[static_cast<size_t>(boolSlot(name))];
    entry.value = value;
    // Marks the bool as really set, which puts it into parameters(); resolving a slot alone does
    // not.
    entry.listed = true;
}

bool Animator::getBool(std::string_view name) const {
    const Named* entry = find(m_bools, name);
    return entry && entry->value;
}

void Animator::setTrigger(std::string_view name) {
    // Firing twice before a consume leaves one set flag but a count of 2 and two record entries.
    m_triggers[static_cast<size_t>(triggerSlot(name))].value = true;
    ++m_counts[name];
    m_record.push_back({std::string(name), engine().frameCount(), engine().time()});
    if (m_record.size() > kRecordLength) m_record.pop_front();
}

void Animator::resetTrigger(std::string_view name) {
    if (Named* entry = find(m_triggers, name)) entry->value = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const Named* entry = find(m_triggers, name);
    return entry && entry->value;
}

bool Animator::consumeTrigger(std::string_view name) {
    Named* entry = find(m_triggers, name);
    // Reads and clears in one step, so one firing is acted on once. An unknown name gives false
    // and adds no entry.
    return entry && std::exchange(entry->value, false);
}

// The slot must come from this animator's triggerSlot(); the index is not checked.
bool Animator::consumeTrigger(Slot slot) { return std::exchange(m_triggers[static_cast<size_t>(slot)].value, false); }

int Animator::triggerCount(std::string_view name) const {
    auto it = m_counts.find(name);
    return it == m_counts.end() ? 0 : it->second;
}

std::vector<AnimatorParameter> Animator::parameters() const {
    std::vector<AnimatorParameter> out;
    for (const Named& entry : m_bools)
        if (entry.listed) out.push_back({entry.name, entry.value});
    // Storage follows first use, so sorting makes the result independent of the order in which
    // bools were set.
    std::sort(out.begin(), out.end(),
              [](const AnimatorParameter& a, const AnimatorParameter& b) { return a.name < b.name; });
    return out;
}

// Bools missing from values end up false and unlisted; for a repeated name the last value wins.
void Animator::setParameters(std::vector<AnimatorParameter> values) {
    // The names stay where they are, for the slots resolved to them.
    for (Named& entry : m_bools)
        entry.value = entry.listed = false;
    for (const auto& p : values)
        setBool(p.name, p.value);
}

std::vector<FiredTrigger> Animator::firedTriggers() const { return {m_record.begin(), m_record.end()}; }

void Animator::setFiredTriggers(std::vector<FiredTrigger> record) {
    m_record.assign(record.begin(), record.end());
    // Drops from the front to keep the newest: of 70 entries the first 6 go. Trigger flags and
    // counts stay as they were.
    while (m_record.size() > kRecordLength)
        m_record.pop_front();
}

} // namespace platform::render

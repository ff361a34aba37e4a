/*
 * Passes a component's requests on to its object and to the engine, naming itself as the owner;
 * engine() and transform() dereference m_object, so the component must be attached before anything
 * that goes through them.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return m_object->transform(); }

Engine& Component::engine() const { return m_object->engine(); }

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag has already changed by now, so a component that is unattached, inactive or not yet
    // awakened keeps the new setting without any engine call.
    if (!m_object || !m_object->activeInHierarchy() || !alive() || !m_awoken) return;
    if (enabled)
        engine().activateComponent(*this);
    else
        engine().deactivateComponent(*this);
}

void Component::startRoutine(Routine routine) { engine().addRoutine(*this, std::move(routine)); }

void Component::stopAllRoutines() { engine().stopRoutines(*this); }

bool Component::invoke(std::string_view method, float delay) { return engine().addDelayedCall(*this, method, delay); }

void Component::cancelInvoke() { engine().cancelDelayedCalls(*this, {}); }

void Component::cancelInvoke(std::string_view method) {
    // An empty name is what the overload without arguments passes to cancel everything, so it is
    // ignored here.
    if (!method.empty()) engine().cancelDelayedCalls(*this, method);
}

bool Component::isInvoking(std::string_view method) const { return engine().hasDelayedCall(*this, method); }

} // namespace platform

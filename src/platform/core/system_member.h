#pragma once
// SystemMember<S>: the base of a component that belongs to engine system S while it runs.
//
//   class NavMeshAgent final : public SystemMember<NavMeshSystem> {
//       void joinSystem(NavMeshSystem& s) override { s.addAgent(*this); }
//       void leaveSystem(NavMeshSystem& s) override { s.removeAgent(*this); }
//   };

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace platform {

/// Enabling joins S (made if need be), disabling leaves it, and destroying drops the component from it
/// (leaving again unless the type says otherwise). Leaving and dropping run only while S exists, so
/// tearing an engine down never makes a system. The component's header includes S's.
template <class S> class SystemMember : public Component {
public:
    void onEnable() final { joinSystem(engine().template system<S>()); }
    void onDisable() final {
        if (S* s = engine().template findSystem<S>()) leaveSystem(*s);
    }
    void onDestroy() final {
        if (S* s = engine().template findSystem<S>()) dropFromSystem(*s);
    }

protected:
    /// Each time the component starts running.
    virtual void joinSystem(S& system) = 0;
    /// Each time it stops running.
    virtual void leaveSystem(S& system) = 0;
    /// Runs after leaveSystem when a running component is destroyed, and alone for a disabled one.
    virtual void dropFromSystem(S& system) { leaveSystem(system); }
};

} // namespace platform

#pragma once
// Small components that record what the interface toolkit does to them.

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/register_types.h"

#include <string>
#include <vector>

namespace ui_probes {

/// Every pointer event as "<object>.<down|up>#<pointer id>", shared by all probes of a test.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class PointerProbe : public platform::Component {
public:
    void onPointerDown(const platform::ui::PointerEvent& e) override { log("down", e); }
    void onPointerUp(const platform::ui::PointerEvent& e) override { log("up", e); }
    platform::ui::PointerEvent last;

private:
    void log(const char* what, const platform::ui::PointerEvent& e) {
        last = e;
        journal().push_back(gameObject().name() + "." + what + "#" + std::to_string(e.pointerId));
    }
};

/// Operations for buttons to bind, each leaving a line in the journal.
class Clicker : public platform::Component {
public:
    static void describe(platform::Descriptor<Clicker>& d) {
        d.method("Add", &Clicker::Add)
            .method("Note", &Clicker::Note)
            .method("Bump", &Clicker::Bump)
            .method("Open", &Clicker::Open);
    }
    int total = 0;
    void Add(int n) {
        total += n;
        journal().push_back("Add(" + std::to_string(n) + ")");
    }
    void Note(std::string s) { journal().push_back("Note(" + s + ")"); }
    void Bump() { journal().push_back("Bump"); }
    /// Shows `panel` (an object named in the binding's arguments).
    void Open(platform::Ref<platform::GameObject> panel) {
        journal().push_back(panel ? "Open(" + panel->name() + ")" : "Open(none)");
        if (panel) panel->setActive(true);
    }
};

inline void registerAll() {
    platform::ui::registerTypes();
    platform::TypeRegistry::global().add<PointerProbe>("PointerProbe");
    platform::TypeRegistry::global().add<Clicker>("Clicker");
    journal().clear();
}

} // namespace ui_probes

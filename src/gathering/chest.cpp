/*
 * Runs the treasure chest and the key that unlocks it. The key's contact sets isKey on the chest
 * it refers to; the chest's own contact reads that flag and either shows the hint or pays and
 * removes itself. Whether the chest was opened is kept apart from the component, in s_opened, so
 * it can be read without a chest.
 */
#include "gathering/chest.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "progression/rewards.h"

namespace game {

namespace {

bool isPlayer(const platform::physics::Collider& c) { return c.gameObject().compareTag("Player"); }

void showHint(const platform::Ref<platform::GameObject>& panel, bool on) {
    if (panel) panel->setActive(on);
}

} // namespace

void Chest::describe(platform::Descriptor<Chest>& d) {
    using Self = Chest;
    d.field("isKey", &Self::isKey).field("isFind", &Self::isFind).field("panelKey", &Self::panelKey);
    d.method("Destroy", &Self::Destroy);
}

bool Chest::opened() { return s_opened.value(); }

// Changes the flag alone: the chest object stays and can still pay until Destroy is called on it.
void Chest::setOpened(bool value) { s_opened.value() = value; }

// Clears the flag when a chest awakes, so a restored value has to be set after this or it is lost.
void Chest::awake() { s_opened.value() = false; }

void Chest::Destroy() { engine().destroy(gameObject()); }

void Chest::onTriggerEnter(platform::physics::Collider& other) {
    // The found flag is checked first, so two contacts in one frame pay once.
    if (!isPlayer(other) || isFind) return;
    if (!isKey) {
        showHint(panelKey, true);
        return;
    }
    // The hint is hidden here as well as on exit, since the chest is about to go.
    showHint(panelKey, false);
    isFind = true;
    s_opened.value() = true;
    engine().destroy(gameObject());
    rewards::addCoins(kCoins);
}

void Chest::onTriggerExit(platform::physics::Collider& other) {
    if (isPlayer(other)) showHint(panelKey, false);
}

void Key::describe(platform::Descriptor<Key>& d) { d.field("chest", &Key::chest).method("Destroy", &Key::Destroy); }

void Key::Destroy() { engine().destroy(gameObject()); }

void Key::onTriggerEnter(platform::physics::Collider& other) {
    if (!isPlayer(other) || !gameObject().alive()) return;
    // The key is used up even when no chest is assigned; that case only logs a warning.
    engine().destroy(gameObject());
    Chest* target = chest.get();
    if (!target) {
        platform::log::warning("Key on '" + gameObject().path() + "': no chest to unlock");
        return;
    }
    // The chest's lock part (child 2 of its first child) swings open.
    platform::Transform& c = target->transform();
    platform::Transform* body = c.childCount() > 0 ? c.child(0) : nullptr;
    // Child index 2 needs at least three children. A chest without them only logs a warning and is
    // still unlocked below.
    if (body && body->childCount() > 2)
        body->child(2)->setLocalEulerAngles({0, 0, -130});
    else
        platform::log::warning("Chest on '" + target->gameObject().path() + "': no lock part to turn");
    target->isKey = true;
}

} // namespace game

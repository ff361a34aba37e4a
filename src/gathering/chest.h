#pragma once
// The treasure chest and its key: the chest opens only once its key is taken, for 500 coins.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/game_object.h"

namespace game {

/// The treasure chest. Touched without its key it shows a hint; with it, it pays 500 coins once and goes.
class Chest final : public platform::Component {
public:
    static void describe(platform::Descriptor<Chest>& d);

    static constexpr int kCoins = 500;

    /// True once the key has been taken.
    bool isKey = false;
    /// True once the chest has been opened.
    bool isFind = false;
    /// The hint shown while the player touches the locked chest.
    platform::Ref<platform::GameObject> panelKey;

    /// Whether this game's treasure chest has been opened. Kept by the engine, not the chest, so the
    /// save still reads it after the opened chest is gone; a new scene starts it false.
    static bool opened();
    /// Marks this game's chest opened (a continued game whose save says so).
    static void setOpened(bool opened);

    /// Removes the chest.
    void Destroy();

    void awake() override;
    void onTriggerEnter(platform::physics::Collider& other) override;
    void onTriggerExit(platform::physics::Collider& other) override;

private:
    static inline platform::EngineLocal<bool> s_opened{false};
};

/// The key: touching it takes it, turns the chest's lock part and unlocks the chest.
class Key final : public platform::Component {
public:
    static void describe(platform::Descriptor<Key>& d);

    platform::Ref<Chest> chest;

    /// Removes the key.
    void Destroy();

    void onTriggerEnter(platform::physics::Collider& other) override;
};

/// Marks the chest's parts; no behaviour.
class ChestKey final : public platform::Component {
public:
    static void describe(platform::Descriptor<ChestKey>&) {}
};

} // namespace game

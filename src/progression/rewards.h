#pragma once
// What a productive action reports to progression: a mission action, coins and experience.
// Each goes through its component's Instance and does nothing where the scene has none.

namespace game::rewards {

/// Reports mission action `id` to the mission chain.
void missionAction(int id);
/// Adds `amount` coins to the shop's balance.
void addCoins(int amount);
/// Adds one experience point.
void addExperience();

} // namespace game::rewards

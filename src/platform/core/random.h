#pragma once
// The engine's seeded random generator (PCG32), the only source of randomness in the game.

#include <cstdint>

namespace platform {

/// Deterministic generator: the same seed gives the same draws on every machine.
class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);

    /// An integer in [lo, hi): never `hi`; returns `lo` when hi <= lo.
    int range(int lo, int hi);
    /// A float in [lo, hi]: either end may come out.
    float range(float lo, float hi);
    /// A float in [0, 1].
    float value();
    uint32_t next();

private:
    uint64_t m_state = 0;
    uint64_t m_inc = 0;
};

} // namespace platform

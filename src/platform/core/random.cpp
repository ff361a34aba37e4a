#include "platform/core/random.h"

namespace platform {

void Random::setSeed(uint64_t seed) {
    m_state = 0;
    m_inc = (seed << 1u) | 1u;
    next();
    m_state += seed ^ 0x853c49e6748fea9bULL;
    next();
}

uint32_t Random::next() {
    const uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_inc;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noticing.
    const uint64_t pick = (static_cast<uint64_t>(next()) * span) >> 32u;
    return static_cast<int>(lo + static_cast<int64_t>(pick));
}

float Random::value() {
    // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(next() >> 8u) / 16777215.0f;
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

} // namespace platform

/*
 * Records button edges as they happen and publishes them once per latch().
 */
#include "platform/input/virtual_input.h"

namespace platform::input {

void VirtualButton::pressed() {
    // Pressing a held button makes no new edge.
    if (!m_held) m_pendingDown = true;
    m_held = true;
}

void VirtualButton::released() {
    if (m_held) m_pendingUp = true;
    m_held = false;
}

void VirtualButton::latch() {
    m_down = m_pendingDown;
    m_up = m_pendingUp;
    m_pendingDown = m_pendingUp = false;
}

} // namespace platform::input

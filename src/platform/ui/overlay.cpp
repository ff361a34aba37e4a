/*
 * Records boxes and labels as items already resolved to screen position, clip and tint, so reading
 * them needs no group state. Each pass starts empty, and groups nest as a stack.
 */
#include "platform/ui/overlay.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>

namespace platform::ui {

namespace {

Rect intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    // Disjoint rectangles give zero size, not a negative one: x spans 0..10 and 20..30 give 10 -
    // 20, raised to 0.
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace

void Overlay::interfacePass() {
    if (!m_groups.empty())
        log::warning("the interface pass left " + std::to_string(m_groups.size()) + " group(s) open");
    m_groups.clear();
    m_items.clear();
    color = Color{};
}

Rect Overlay::place(Rect r) const {
    // Stored group rectangles are already absolute, so only the innermost is added: a group at x
    // 10 inside one at x 100 is stored at 110.
    if (!m_groups.empty()) {
        r.x += m_groups.back().rect.x;
        r.y += m_groups.back().rect.y;
    }
    return r;
}

Rect Overlay::clip() const {
    if (!m_groups.empty()) return m_groups.back().clip;
    return {0, 0, static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight())};
}

void Overlay::beginGroup(Rect rect) {
    const Rect placed = place(rect);
    // clip() still reads the enclosing group here, so a nested group can only narrow it.
    m_groups.push_back({placed, intersect(clip(), placed)});
}

void Overlay::endGroup() {
    if (m_groups.empty()) {
        log::warning("endGroup without a matching beginGroup");
        return;
    }
    m_groups.pop_back();
}

void Overlay::box(Rect rect, std::string text) {
    m_items.push_back({Item::Kind::Box, place(rect), clip(), std::move(text), color});
}

void Overlay::label(Rect rect, std::string text) {
    m_items.push_back({Item::Kind::Label, place(rect), clip(), std::move(text), color});
}

} // namespace platform::ui

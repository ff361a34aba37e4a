#include "platform/services/desktop_advertising.h"

#include "platform/core/log.h"

namespace platform::services {

void DesktopAdvertisingService::initialize(const std::string& gameId, bool testMode) {
    m_calls.push_back({"initialize", gameId, !gameId.empty()});
    if (gameId.empty()) {
        log::warning("The advertising service needs a game id; adverts stay unavailable.");
        return;
    }
    m_initialized = true;
    m_testMode = testMode;
}

bool DesktopAdvertisingService::isReady(std::string_view placement) {
    const bool ready = m_initialized && !placement.empty() && !m_card.showing;
    m_calls.push_back({"isReady", std::string(placement), ready});
    return ready;
}

void DesktopAdvertisingService::show(std::string_view placement, ShowCallback done) {
    const bool accepted = m_initialized && !placement.empty() && !m_card.showing;
    m_calls.push_back({"show", std::string(placement), accepted});
    if (!accepted) {
        if (done) done(ShowResult::Failed);
        return;
    }
    if (m_mode == Mode::Headless) {
        if (done) done(ShowResult::Finished);
        return;
    }
    m_card = {true, std::string(placement), kCardSeconds};
    m_pending = std::move(done);
}

void DesktopAdvertisingService::advance(float dt) {
    if (!m_card.showing) return;
    m_card.remaining -= dt;
    // Game time is a float sum of frame times: a card due at a frame boundary ends in that frame.
    if (m_card.remaining <= 1e-4f) finish(ShowResult::Finished);
}

void DesktopAdvertisingService::skip() {
    if (m_card.showing) finish(ShowResult::Skipped);
}

void DesktopAdvertisingService::finish(ShowResult result) {
    m_card = {};
    // The callback may show the next advert, so it runs after the card is cleared.
    ShowCallback done = std::move(m_pending);
    m_pending = {};
    if (done) done(result);
}

} // namespace platform::services

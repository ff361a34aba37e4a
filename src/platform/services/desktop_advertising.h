#pragma once
// DesktopAdvertisingService: adverts on a desktop, where there is no advertising network.
//
// Every call is recorded. Headless, show() finishes at once: the callback hears Finished before
// show() returns. Windowed, show() puts up a full-screen "advert" card for kCardSeconds of game
// time (the window draws it from card()), then finishes; skip() ends it early as Skipped.

#include "platform/services/advertising_service.h"

#include <vector>

namespace platform::services {

class DesktopAdvertisingService final : public AdvertisingService {
public:
    enum class Mode { Headless, Windowed };
    /// How long the windowed card stays up. [Units: s of game time]
    static constexpr float kCardSeconds = 3.0f;

    /// One call to the service as the game made it.
    struct Call {
        std::string operation; ///< "initialize", "isReady" or "show"
        std::string argument;  ///< the game id or the placement
        bool answer = false;   ///< isReady's answer; for show, whether it was accepted
        friend bool operator==(const Call&, const Call&) = default;
    };

    /// What the window draws: the card while an advert shows.
    struct Card {
        bool showing = false;
        std::string placement;
        float remaining = 0; ///< [Units: s]
    };

    explicit DesktopAdvertisingService(Mode mode = Mode::Headless) : m_mode(mode) {}

    void initialize(const std::string& gameId, bool testMode) override;
    /// True once initialised with a game id, for any named placement, while no card is up.
    bool isReady(std::string_view placement) override;
    /// Fails at once when not initialised, the placement is empty or a card is already up.
    void show(std::string_view placement, ShowCallback done = {}) override;
    void advance(float dt) override;

    /// Closes the card early; its callback hears Skipped.
    void skip();
    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    const Card& card() const { return m_card; }
    const std::vector<Call>& calls() const { return m_calls; }
    bool initialized() const { return m_initialized; }
    bool testMode() const { return m_testMode; }

private:
    void finish(ShowResult result);

    Mode m_mode;
    bool m_initialized = false;
    bool m_testMode = false;
    Card m_card;
    ShowCallback m_pending;
    std::vector<Call> m_calls;
};

} // namespace platform::services

#include "app/window/frame/pause_words.h"

#include <array>

namespace app::window {

PauseWords pauseWords(int langId) {
    static constexpr std::array<PauseWords, 6> kWords{{
        {"Paused", "Resume", "Quit"},
        {"Пауза", "Продолжить", "Выйти"},
        {"Pausado", "Continuar", "Sair"},
        {"Pause", "Weiter", "Beenden"},
        {"In pausa", "Riprendi", "Esci"},
        {"一時停止中", "再開", "終了"},
    }};
    return kWords[static_cast<size_t>(langId >= 0 && langId < 6 ? langId : 0)];
}

} // namespace app::window

/*
 * Picks one row of a constant table by language number, falling back to the first row.
 */
#include "app/window/frame/pause_words.h"

#include <array>

namespace app::window {

PauseWords pauseWords(int langId) {
    // A row's place is its language number, and its words follow the field order of PauseWords.
    static constexpr std::array<PauseWords, 6> kWords{{
        {"Paused", "Resume", "Quit", "Restart", "Title"},
        {"Пауза", "Продолжить", "Выйти", "Заново", "В меню"},
        {"Pausado", "Continuar", "Sair", "Reiniciar", "Menu"},
        {"Pause", "Weiter", "Beenden", "Neu starten", "Hauptmenü"},
        {"In pausa", "Riprendi", "Esci", "Ricomincia", "Menu"},
        {"一時停止中", "再開", "終了", "やり直す", "タイトルへ"},
    }};
    return kWords[static_cast<size_t>(langId >= 0 && langId < 6 ? langId : 0)];
}

} // namespace app::window

#pragma once
// The words of the window's pause card in each language of the interface.

#include <string_view>

namespace app::window {

/// The pause card's title and its buttons (restart and title only in a game).
struct PauseWords {
    std::string_view title, resume, quit, restart, toTitle;
};

/// The pause card's words in the language numbered `langId` (0 English, 1 Russian, 2 Portuguese,
/// 3 German, 4 Italian, 5 Japanese; any other number English).
PauseWords pauseWords(int langId);

} // namespace app::window

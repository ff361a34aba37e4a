/*
 * Holds the controls hint in six languages for three kinds of input device, and works out how
 * strongly it shows. controlsHint picks a table by device and an entry by language number;
 * controlsHintAlpha gives the opacity from the time played alone, so the two can be called in any
 * order.
 */
#include "app/window/frame/controls_hint.h"

#include <algorithm>
#include <array>

namespace app::window {

namespace {

// What the island answers to; by language number (English, Russian, Portuguese, German,
// Italian, Japanese).
constexpr std::array<std::string_view, 6> kKeyboardMouse{
    "WASD or arrows: walk    Space: jump    Hold the right mouse button: look (Tab keeps the mouse)\n"
    "Left button or Left Ctrl: swing the hand    Esc: pause    F11: full screen",
    "WASD или стрелки: идти    Пробел: прыжок    Правая кнопка мыши (удерживать): осмотреться (Tab захватывает "
    "мышь)\nЛевая кнопка или левый Ctrl: удар рукой    Esc: пауза    F11: полный экран",
    "WASD ou setas: andar    Espaço: pular    Segure o botão direito do mouse: olhar (Tab prende o mouse)\n"
    "Botão esquerdo ou Ctrl esquerdo: golpear com a mão    Esc: pausa    F11: tela cheia",
    "WASD oder Pfeiltasten: gehen    Leertaste: springen    Rechte Maustaste halten: umsehen (Tab fängt die Maus)\n"
    "Linke Maustaste oder linke Strg: mit der Hand schlagen    Esc: Pause    F11: Vollbild",
    "WASD o frecce: cammina    Spazio: salta    Tieni premuto il tasto destro del mouse: guarda (Tab blocca il "
    "mouse)\nTasto sinistro o Ctrl sinistro: colpisci con la mano    Esc: pausa    F11: schermo intero",
    "WASD/矢印キー：移動    スペース：ジャンプ    右ボタン長押し：見回す（Tabでマウスを固定）\n"
    "左ボタン/左Ctrl：手を振る    Esc：一時停止    F11：全画面",
};
// Same language order as the table above, since one index serves all three. An entry left out
// would still compile, as an empty text.
constexpr std::array<std::string_view, 6> kTouch{
    "Drag on the left half of the screen to walk\nDrag on the right half to look around\n"
    "Hold the picture at the bottom right to swing the hand",
    "Проведите по левой половине экрана, чтобы идти\nПроведите по правой половине, чтобы осмотреться\n"
    "Удерживайте картинку справа внизу, чтобы ударить рукой",
    "Arraste na metade esquerda da tela para andar\nArraste na metade direita para olhar ao redor\n"
    "Segure a imagem no canto inferior direito para golpear",
    "Auf der linken Bildschirmhälfte ziehen, um zu gehen\nAuf der rechten Hälfte ziehen, um sich umzusehen\n"
    "Das Bild unten rechts halten, um mit der Hand zu schlagen",
    "Trascina sulla metà sinistra dello schermo per camminare\nTrascina sulla metà destra per guardarti intorno\n"
    "Tieni premuta l'immagine in basso a destra per colpire",
    "画面の左半分をドラッグして移動\n右半分をドラッグして見回す\n右下の絵を長押しして手を振る",
};
// Two lines per entry, as for the keyboard, where touch has three.
constexpr std::array<std::string_view, 6> kGamepad{
    "Left stick: walk    Right stick: look    A: jump\nX or right trigger: swing the hand    Start: pause",
    "Левый стик: идти    Правый стик: осмотреться    A: прыжок\nX или правый курок: удар рукой    Start: пауза",
    "Analógico esquerdo: andar    Analógico direito: olhar    A: pular\nX ou gatilho direito: golpear    Start: pausa",
    "Linker Stick: gehen    Rechter Stick: umsehen    A: springen\nX oder rechter Trigger: schlagen    Start: Pause",
    "Levetta sinistra: cammina    Levetta destra: guarda    A: salta\nX o grilletto destro: colpisci    Start: pausa",
    "左スティック：移動    右スティック：見回す    A：ジャンプ\nX/右トリガー：手を振る    Start：一時停止",
};

} // namespace

std::string_view controlsHint(InputDevice device, int langId) {
    // The range is tested before the cast, as a negative number would turn into a huge index: -1
    // and 6 both give 0, English. A new language needs this bound raised along with the size of
    // all three tables.
    const auto at = static_cast<size_t>(langId >= 0 && langId < 6 ? langId : 0);
    switch (device) {
    case InputDevice::Touch:
        return kTouch[at];
    case InputDevice::Gamepad:
        return kGamepad[at];
    case InputDevice::KeyboardMouse:
        break;
    }
    // Also reached by a device value outside the enum. The view refers to string literals, so it
    // stays valid for the whole run.
    return kKeyboardMouse[at];
}

float controlsHintAlpha(float secondsPlayed) {
    // Negated so that a NaN time shows the hint in full.
    if (!(secondsPlayed > kControlsHintSeconds)) return 1;
    // At 12.75 s this is 1 - 0.75 / 1.5 = 0.5; from 13.5 s on the clamp holds it at 0.
    return std::clamp(1 - (secondsPlayed - kControlsHintSeconds) / kControlsHintFade, 0.0f, 1.0f);
}

} // namespace app::window

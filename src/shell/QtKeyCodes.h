// Qt key events as the Windows virtual-key codes that key tables and the settings store use.
#pragma once

#include <QKeyEvent>
#include <Qt>
#include <cstdint>

namespace zarvex {

// The Windows names of the codes that the key tables and the window use.
enum TVirtualKey : std::int32_t {
  VkNone = 0,
  VkBack = 8,
  VkTab = 9,
  VkClear = 12,
  VkReturn = 13,
  VkShift = 16,
  VkControl = 17,
  VkMenu = 18,
  VkPause = 19,
  VkCapital = 20,
  VkEscape = 27,
  VkSpace = 32,
  VkPrior = 33,
  VkNext = 34,
  VkEnd = 35,
  VkHome = 36,
  VkLeft = 37,
  VkUp = 38,
  VkRight = 39,
  VkDown = 40,
  VkSnapshot = 44,
  VkInsert = 45,
  VkDelete = 46,
  VkLWin = 91,
  VkRWin = 92,
  VkApps = 93,
  VkNumpad0 = 96,
  VkMultiply = 106,
  VkAdd = 107,
  VkSubtract = 109,
  VkDecimal = 110,
  VkDivide = 111,
  VkF1 = 112,
  VkF2 = 113,
  VkF3 = 114,
  VkF12 = 123,
  VkNumLock = 144,
  VkScroll = 145,
  VkOem1 = 186,       // ; :
  VkOemPlus = 187,    // = +
  VkOemComma = 188,   // , <
  VkOemMinus = 189,   // - _
  VkOemPeriod = 190,  // . >
  VkOem2 = 191,       // / ?
  VkOem3 = 192,       // ` ~
  VkOem4 = 219,       // [ {
  VkOem5 = 220,       // \ |
  VkOem6 = 221,       // ] }
  VkOem7 = 222,       // ' "
};

// The Windows virtual-key code of a key event, 0 when the key has none. Presses and releases of
// one key give the same code, whatever Shift, Caps Lock or (on the main block) Num Lock do.
std::int32_t VirtualKeyOf(const QKeyEvent& event);

// The same from the event's parts. Keys are read as on a US layout: a shifted character gives its
// unshifted key ('!' is the 1 key), and the keypad is told apart by Qt::KeypadModifier (digits
// with Num Lock on, Insert, End, Down, ... and Clear for 5 with it off). On Windows a non-zero
// nativeVirtualKey already is the code and is returned as it is; elsewhere it is an X11 keysym or
// another platform's own number and is not looked at. nativeScanCode is taken so that callers pass
// the whole event, but no mapping needs it.
std::int32_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey,
                          quint32 nativeScanCode);

}  // namespace zarvex

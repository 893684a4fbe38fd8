// The Windows virtual-key codes by their Windows names: the numbers the settings store keeps for
// keys, the default keys, the settings dialog's key entries and the window's hotkeys are written
// with these, and the Qt window turns its key events into them.
#pragma once

#include <cstdint>

namespace zarvex {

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
  VkPrior = 33,  // Page Up
  VkNext = 34,   // Page Down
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
  Vk0 = 48,  // the top row's digits are their characters' codes, 48-57
  VkP = 80,  // letters are their capitals' codes
  VkNumpad0 = 96,
  VkNumpad1 = 97,
  VkNumpad2 = 98,
  VkNumpad3 = 99,
  VkNumpad4 = 100,
  VkNumpad5 = 101,
  VkNumpad6 = 102,
  VkNumpad7 = 103,
  VkNumpad8 = 104,
  VkNumpad9 = 105,
  VkMultiply = 106,
  VkAdd = 107,
  VkSubtract = 109,
  VkDecimal = 110,
  VkDivide = 111,
  VkF1 = 112,
  VkF2 = 113,
  VkF3 = 114,
  VkF5 = 116,
  VkF6 = 117,
  VkF7 = 118,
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

}  // namespace zarvex

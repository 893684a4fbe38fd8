#include "platform/qt/QtKeyCodes.h"

namespace zarvex {
namespace {

constexpr int FunctionKeyCount = 24;  // Windows names F1 to F24

// Keys Qt gives only with Qt::KeypadModifier a code of their own; the others on the keypad
// (Enter, and with Num Lock off Insert, End, Down, ... and Clear) share the main keys' codes, as
// they do on Windows.
std::int32_t KeypadKeyCode(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VkNumpad0 + (qtKey - Qt::Key_0);
  switch (qtKey) {
    case Qt::Key_Asterisk: return VkMultiply;
    case Qt::Key_Plus: return VkAdd;
    case Qt::Key_Minus: return VkSubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VkDecimal;  // layouts whose keypad separator is a comma
    case Qt::Key_Slash: return VkDivide;
    default: return VkNone;
  }
}

// The unshifted key of a character typed with Shift on a US layout; other keys stay as they are.
int UnshiftedKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Exclam: return Qt::Key_1;
    case Qt::Key_At: return Qt::Key_2;
    case Qt::Key_NumberSign: return Qt::Key_3;
    case Qt::Key_Dollar: return Qt::Key_4;
    case Qt::Key_Percent: return Qt::Key_5;
    case Qt::Key_AsciiCircum: return Qt::Key_6;
    case Qt::Key_Ampersand: return Qt::Key_7;
    case Qt::Key_Asterisk: return Qt::Key_8;
    case Qt::Key_ParenLeft: return Qt::Key_9;
    case Qt::Key_ParenRight: return Qt::Key_0;
    case Qt::Key_Colon: return Qt::Key_Semicolon;
    case Qt::Key_Plus: return Qt::Key_Equal;
    case Qt::Key_Less: return Qt::Key_Comma;
    case Qt::Key_Underscore: return Qt::Key_Minus;
    case Qt::Key_Greater: return Qt::Key_Period;
    case Qt::Key_Question: return Qt::Key_Slash;
    case Qt::Key_AsciiTilde: return Qt::Key_QuoteLeft;
    case Qt::Key_BraceLeft: return Qt::Key_BracketLeft;
    case Qt::Key_Bar: return Qt::Key_Backslash;
    case Qt::Key_BraceRight: return Qt::Key_BracketRight;
    case Qt::Key_QuoteDbl: return Qt::Key_Apostrophe;
    default: return qtKey;
  }
}

// An unshifted key of the main block, or a key that types no character.
std::int32_t MainKeyCode(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // Qt gives capitals for both
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + FunctionKeyCount) {
    return VkF1 + (qtKey - Qt::Key_F1);
  }
  switch (qtKey) {
    case Qt::Key_Backspace: return VkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VkTab;  // Shift+Tab
    case Qt::Key_Clear: return VkClear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Shift: return VkShift;
    case Qt::Key_Control: return VkControl;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VkMenu;
    case Qt::Key_Pause: return VkPause;
    case Qt::Key_CapsLock: return VkCapital;
    case Qt::Key_Escape: return VkEscape;
    case Qt::Key_Space: return VkSpace;
    case Qt::Key_PageUp: return VkPrior;
    case Qt::Key_PageDown: return VkNext;
    case Qt::Key_End: return VkEnd;
    case Qt::Key_Home: return VkHome;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    case Qt::Key_Print:
    case Qt::Key_SysReq: return VkSnapshot;  // Alt+Print
    case Qt::Key_Insert: return VkInsert;
    case Qt::Key_Delete: return VkDelete;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VkLWin;
    case Qt::Key_Super_R: return VkRWin;
    case Qt::Key_Menu: return VkApps;
    case Qt::Key_NumLock: return VkNumLock;
    case Qt::Key_ScrollLock: return VkScroll;
    case Qt::Key_Semicolon: return VkOem1;
    case Qt::Key_Equal: return VkOemPlus;
    case Qt::Key_Comma: return VkOemComma;
    case Qt::Key_Minus: return VkOemMinus;
    case Qt::Key_Period: return VkOemPeriod;
    case Qt::Key_Slash: return VkOem2;
    case Qt::Key_QuoteLeft: return VkOem3;
    case Qt::Key_BracketLeft: return VkOem4;
    case Qt::Key_Backslash: return VkOem5;
    case Qt::Key_BracketRight: return VkOem6;
    case Qt::Key_Apostrophe: return VkOem7;
    default: return VkNone;
  }
}

}  // namespace

std::int32_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers,
                          [[maybe_unused]] quint32 nativeVirtualKey,
                          [[maybe_unused]] quint32 nativeScanCode) {
#if defined(Q_OS_WIN)
  // The window message's own code, which also follows the user's layout.
  constexpr quint32 lastVirtualKey = 255;
  if (nativeVirtualKey != 0 && nativeVirtualKey <= lastVirtualKey) {
    return static_cast<std::int32_t>(nativeVirtualKey);
  }
#endif
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (const std::int32_t code = KeypadKeyCode(qtKey); code != VkNone) return code;
  }
  return MainKeyCode(UnshiftedKey(qtKey));
}

std::int32_t VirtualKeyOf(const QKeyEvent& event) {
  return VirtualKeyOf(event.key(), event.modifiers(), event.nativeVirtualKey(),
                      event.nativeScanCode());
}

}  // namespace zarvex

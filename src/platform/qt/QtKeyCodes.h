// Qt key events as the Windows virtual-key codes that key tables and the settings store use.
#pragma once

#include <QKeyEvent>
#include <Qt>
#include <cstdint>

#include "shell/VirtualKeys.h"

namespace zarvex {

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

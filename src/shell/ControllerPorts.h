// The controller's button byte: bit order as a cartridge reads it out after a strobe.
#pragma once

#include <cstdint>

#include "machine/HostInterfaces.h"

namespace zarvex {

enum TPadButton : std::uint8_t {
  PadButtonA = 0x01,
  PadButtonB = 0x02,
  PadButtonSelect = 0x04,
  PadButtonStart = 0x08,
  PadButtonUp = 0x10,
  PadButtonDown = 0x20,
  PadButtonLeft = 0x40,
  PadButtonRight = 0x80,
};

// Button1-Button4 become A, B, Select, Start; the four directions the high bits. The other 28
// states have no button.
std::uint8_t PadButtonsFromStates(TInputStates states);

}  // namespace zarvex

// The two serial controller ports $4016/$4017: each controller's button byte, the bit the next
// read returns, and the once-per-frame poll of the input components that fills them. The
// machine holds one and hands it the port accesses.
#pragma once

#include <cstdint>

#include "machine/InputDevice.h"

namespace zarvex {

// The controller's button byte: bit order as a cartridge reads it out after a strobe.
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

class TControllerPorts {
 public:
  std::uint8_t PadButtons[2] = {0, 0};
  std::uint8_t PadBitIndex[2] = {0, 0};
  // The last byte written to $4016, whose bit 0 the next write is compared with. Reset() leaves
  // it as it was.
  std::uint8_t Strobe = 0;
  IInputDevice* Input[2] = {&IdleInputDevice(), &IdleInputDevice()};  // controllers 1 and 2

  std::uint8_t ReadPad(int index);
  void WritePadStrobe(std::uint8_t value);  // $4016
  void PollPad();
  void Reset();
};

}  // namespace zarvex

// The serial controller ports $4016/$4017 and the once-per-frame poll that fills them.
#include "machine/ControllerPorts.h"

namespace zarvex {

namespace {
constexpr std::uint8_t kStrobeBit = 0x01;
constexpr std::uint8_t kIndexMask = 0x17;  // counts 0..7 and wraps, as the ports always have
}  // namespace

std::uint8_t PadButtonsFromStates(TInputStates states) {
  // States 0-3 (the directions) go to bits 4-7, states 4-7 (Button1-Button4) to bits 0-3.
  return static_cast<std::uint8_t>((states & 0x0F) << 4 | (states >> 4 & 0x0F));
}

std::uint8_t TControllerPorts::ReadPad(int index) {
  const std::uint8_t bit = (PadButtons[index] >> PadBitIndex[index]) & 1;
  PadBitIndex[index] = static_cast<std::uint8_t>((PadBitIndex[index] + 1) & kIndexMask);
  return bit;
}

void TControllerPorts::WritePadStrobe(std::uint8_t value) {
  // Only the falling edge restarts the read-out; holding the strobe high reloads nothing.
  if ((Strobe & kStrobeBit) != 0 && (value & kStrobeBit) == 0) {
    PadBitIndex[0] = 0;
    PadBitIndex[1] = 0;
  }
  Strobe = value;
}

// Both controllers are sampled, so that cartridges for two players can read controller 2.
void TControllerPorts::PollPad() {
  for (int pad = 0; pad < 2; ++pad) {
    Input[pad]->Poll();
    PadButtons[pad] = PadButtonsFromStates(Input[pad]->States());
  }
}

void TControllerPorts::Reset() {
  PadButtons[0] = PadButtons[1] = 0;
  PadBitIndex[0] = PadBitIndex[1] = 0;
}

namespace {
class TIdleInputDevice final : public IInputDevice {
 public:
  void Poll() override {}
  TInputStates States() const override { return 0; }
};
}  // namespace

IInputDevice& IdleInputDevice() {
  static TIdleInputDevice idle;
  return idle;
}

}  // namespace zarvex

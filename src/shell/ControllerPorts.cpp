// PLACEHOLDER: controller ports.
#include "machine/Machine.h"

namespace zarvex {
std::uint8_t Machine::ReadPad(int) { return 0; }
void Machine::WritePadStrobe(std::uint8_t value) { ApuLatch[0x16] = value; }
void Machine::PollPad() {}
}  // namespace zarvex

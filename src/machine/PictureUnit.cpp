// PLACEHOLDER: picture-unit registers.
#include "machine/Machine.h"

namespace zarvex {
std::uint8_t Machine::ReadPpuStatus() { return PpuStatus; }
void Machine::WriteScroll(std::uint8_t) {}
void Machine::WriteVramAddress(std::uint8_t) {}
std::uint8_t Machine::ReadVramData() { return 0; }
void Machine::WriteVramData(std::uint8_t) {}
void Machine::WriteOamData(std::uint8_t) {}
void Machine::SpriteDma(std::uint8_t) {}
}  // namespace zarvex

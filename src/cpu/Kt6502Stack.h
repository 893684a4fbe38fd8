// The stack in page $01 and the loading of vectors, shared by instructions and interrupt entry.
// Regs is a TCpuState or one of the register views of Kt6502Registers.h.
#pragma once

#include <cstdint>

#include "cpu/Kt6502Narrow.h"

namespace zarvex::kt6502 {

// S wraps inside page $01 both ways. Pushes are writes; pulls are fetches, which see work RAM.
template <class Regs, class Bus>
void Push(Regs& s, Bus& bus, std::uint8_t value) {
  bus.BusWrite(ToWord(0x100 + s.S), value);
  s.S = ToByte(s.S - 1);
}

template <class Regs, class Bus>
std::uint8_t Pull(Regs& s, Bus& bus) {
  s.S = ToByte(s.S + 1);
  return bus.BusFetch(ToWord(0x100 + s.S));
}

// High byte first, so that the low byte ends on top.
template <class Regs, class Bus>
void PushWord(Regs& s, Bus& bus, std::uint16_t word) {
  Push(s, bus, ToByte(word >> 8));
  Push(s, bus, ToByte(word));
}

template <class Regs, class Bus>
std::uint16_t PullWord(Regs& s, Bus& bus) {
  const std::uint8_t low = Pull(s, bus);
  return ToWord(Pull(s, bus) << 8 | low);
}

// PC takes its low byte, then its high byte, one read at a time.
template <class Regs, class Bus>
void LoadVector(Regs& s, Bus& bus, std::uint16_t vector) {
  s.PC = ToWord((s.PC & 0xFF00) | bus.BusRead(vector));
  s.PC = ToWord((s.PC & 0x00FF) | bus.BusRead(ToWord(vector + 1)) << 8);
}

}  // namespace zarvex::kt6502

// The stack in page $01 and the loading of vectors, shared by instructions and interrupt entry.
#pragma once

#include <cstdint>

#include "cpu/CpuState.h"
#include "cpu/Kt6502Narrow.h"

namespace zarvex::kt6502 {

// S wraps inside page $01 both ways. Pushes are writes; pulls are fetches, which see work RAM.
template <class Bus>
void Push(TCpuState& s, Bus& bus, std::uint8_t value) {
  bus.BusWrite(ToWord(0x100 + s.S), value);
  s.S = ToByte(s.S - 1);
}

template <class Bus>
std::uint8_t Pull(TCpuState& s, Bus& bus) {
  s.S = ToByte(s.S + 1);
  return bus.BusFetch(ToWord(0x100 + s.S));
}

// High byte first, so that the low byte ends on top.
template <class Bus>
void PushWord(TCpuState& s, Bus& bus, std::uint16_t word) {
  Push(s, bus, ToByte(word >> 8));
  Push(s, bus, ToByte(word));
}

template <class Bus>
std::uint16_t PullWord(TCpuState& s, Bus& bus) {
  const std::uint8_t low = Pull(s, bus);
  return ToWord(Pull(s, bus) << 8 | low);
}

// PC takes its low byte, then its high byte, one read at a time.
template <class Bus>
void LoadVector(TCpuState& s, Bus& bus, std::uint16_t vector) {
  s.PC = ToWord((s.PC & 0xFF00) | bus.BusRead(vector));
  s.PC = ToWord((s.PC & 0x00FF) | bus.BusRead(ToWord(vector + 1)) << 8);
}

}  // namespace zarvex::kt6502

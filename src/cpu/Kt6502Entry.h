// Putting the processor into its start state and into an interrupt handler.
#pragma once

#include <cstdint>

#include "cpu/CpuState.h"
#include "cpu/Kt6502Narrow.h"
#include "cpu/Kt6502Stack.h"

namespace zarvex {

// Pushes nothing, charges nothing, clears no memory. S starts at $FF and P at $22 (I clear).
template <class Bus>
void CpuReset(TCpuState& s, Bus& bus) {
  s.Y = 0;
  s.X = 0;
  s.A = 0;
  s.P = FlagU | FlagZ;
  s.S = 0xFF;
  kt6502::LoadVector(s, bus, 0xFFFC);
  s.Budget = s.CyclesPerLine;
  s.PendingInterrupt = ikNone;
}

// Takes an NMI always and an IRQ only while I is clear; a masked IRQ is dropped, not held.
// Any other kind is no interrupt and changes nothing.
template <class Bus>
void CpuInterrupt(TCpuState& s, Bus& bus, TInterruptKind kind) {
  std::uint16_t vector = 0;
  if (kind == ikNMI) {
    vector = 0xFFFA;
  } else if (kind == ikIRQ && (s.P & FlagI) == 0) {
    vector = 0xFFFE;
  } else {
    return;
  }
  s.Budget -= 7;
  kt6502::PushWord(s, bus, s.PC);
  kt6502::Push(s, bus, kt6502::ToByte(s.P & ~FlagB));
  s.P = kt6502::ToByte(s.P & ~FlagD);
  if (kind == ikIRQ) s.P |= FlagI;
  kt6502::LoadVector(s, bus, vector);
}

}  // namespace zarvex

// The 6502 core: reset and interrupt entry, the instruction set, the single step and the run loop.
// Every operation is a template over its bus, which supplies BusRead, BusWrite, BusFetch and
// ScanlineTick; the calls are resolved at compile time, so the machine's address map costs no
// indirect call per access.
#pragma once

#include <cstdint>

#include "cpu/CpuState.h"
#include "cpu/Kt6502Entry.h"
#include "cpu/Kt6502Execute.h"
#include "cpu/Kt6502Tables.h"

namespace zarvex {

namespace kt6502 {

// Counts the running loop, also when a scanline tick leaves by an exception.
class TRunDepthGuard {
 public:
  explicit TRunDepthGuard(TCpuState& s) : s_(s) { ++s_.RunDepth; }
  ~TRunDepthGuard() { --s_.RunDepth; }
  TRunDepthGuard(const TRunDepthGuard&) = delete;
  TRunDepthGuard& operator=(const TRunDepthGuard&) = delete;

 private:
  TCpuState& s_;
};

}  // namespace kt6502

// One instruction and nothing else: no budget test, no tick, no interrupt.
template <class Bus>
std::uint16_t CpuStep(TCpuState& s, Bus& bus) {
  ExecuteInstruction(s, bus);
  return s.PC;
}

// Runs until the scanline clock answers ikStop and returns the PC of the next instruction.
//
// Called from inside a tick of a running loop (a reset or a new cartridge started from the
// message pump), it does not nest a second loop, which would leave one more suspended loop on
// the stack per command: it marks the running loop superseded and returns at once. That loop then
// carries on with the new state when the tick returns, and drops the tick's interrupt answer, which
// belonged to the program that was replaced.
template <class Bus>
std::uint16_t CpuRun(TCpuState& s, Bus& bus) {
  if (s.RunDepth > 0) {
    s.Superseded = true;
    return s.PC;
  }
  const kt6502::TRunDepthGuard guard(s);
  s.Superseded = false;  // a tick that left by an exception may have left it set
  if (s.PendingInterrupt != ikNone) {
    const TInterruptKind pending = s.PendingInterrupt;
    s.PendingInterrupt = ikNone;
    CpuInterrupt(s, bus, pending);
  }
  for (;;) {
    kt6502::InterpretLine(s, bus);  // instructions until Budget <= 0

    TInterruptKind kind = bus.ScanlineTick();
    s.Budget = s.CyclesPerLine;  // set, not topped up: the overdraft is forgotten
    if (s.Superseded) {
      s.Superseded = false;
      if (kind != ikStop) kind = ikNone;
    }
    if (kind == ikStop) return s.PC;
    if (kind != ikNone) CpuInterrupt(s, bus, kind);
  }
}

}  // namespace zarvex

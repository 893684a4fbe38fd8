// The run loop's fast-forward of idle loops.
//
// A cartridge spends most of its time waiting: a jump to itself until the NMI, or a loop that
// reads a flag in RAM or $2002 until something changes it. Such a loop's iterations change
// nothing, so the run loop may charge them to Budget at once instead of stepping them, provided
// the result is the same to the last bus access anything can observe.
//
// The proof is made each time, from the bytes and the state as they are: when the line
// interpreter goes back to an earlier address (a taken branch backwards, a JMP to itself or
// backwards), it steps the next iteration from there on the bus's probe, a copy-on-write view
// that answers every access as the bus would and refuses any with an effect it cannot undo. If
// the iteration comes back to its start with every register as it was and leaves the bus as it
// found it, every following iteration does exactly the same, in the same cycles. The loop then
// goes on without stepping until the line ends, or through the lines whose scanline ticks the
// bus vouches for as quiet (ticks that change nothing but the line counter), and stops at the
// last loop start before the line end the exact path would have reached; from there the
// interpreter steps on, so the line ends on the same instruction boundary, which may lie inside
// an iteration.
//
// A bus opts in by supplying:
//   bool FastForwardIdleLoops() const;  the switch: false steps every instruction
//   std::int32_t QuietLinesAhead() const;
//                                       how many of the coming ticks change nothing but the line
//                                       counter and answer ikNone
//   void PassQuietLines(std::int32_t count);
//                                       what that many quiet ticks would do, at most as many as
//                                       QuietLinesAhead said
//   class TIdleProbe;                   constructed from the bus, with BusRead, BusWrite and
//                                       BusFetch, bool Refused() (an access was refused) and
//                                       bool LeavesBusUnchanged() (every byte and device state
//                                       the accesses touched holds its old value again)
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "cpu/CpuState.h"
#include "cpu/Kt6502Inline.h"
#include "cpu/Kt6502Registers.h"

#ifndef ZARVEX_EXACT_STEPS
#define ZARVEX_EXACT_STEPS 0
#endif

namespace zarvex {

// Built with ZARVEX_EXACT_STEPS, the core steps every instruction whatever its bus offers.
inline constexpr bool kIdleLoopFastForwardBuilt = ZARVEX_EXACT_STEPS == 0;

template <class Bus>
concept CIdleLoopBus = kIdleLoopFastForwardBuilt &&
    requires(Bus& bus, const Bus& constBus, typename Bus::TIdleProbe& probe) {
  { constBus.FastForwardIdleLoops() } -> std::same_as<bool>;
  { constBus.QuietLinesAhead() } -> std::same_as<std::int32_t>;
  bus.PassQuietLines(std::int32_t{});
  typename Bus::TIdleProbe;
  { probe.Refused() } -> std::same_as<bool>;
  { probe.LeavesBusUnchanged() } -> std::same_as<bool>;
};

template <class Bus>
void ExecuteInstruction(TCpuState& s, Bus& bus);  // cpu/Kt6502Execute.h

namespace kt6502 {

// The longest iteration the probe steps; longer loops run as they are.
inline constexpr int kMaxIdleIteration = 256;

// Where a fast-forward ends: at a loop start, after Lines quiet ticks, with Budget left of the
// line then running (always above 0), Iterations whole iterations later.
struct TIdleSkip {
  std::int32_t Lines = 0;
  std::int32_t Budget = 0;
  std::int32_t Iterations = 0;
};

// The arithmetic of the run loop applied to an iteration of the given instruction costs (each
// above 0), starting at its first instruction with budget (above 0): a line ends after the
// instruction that brings its budget to 0 or below, and the next one starts with cyclesPerLine.
// Goes through at most quietLines line ends.
TIdleSkip PlanIdleSkip(std::span<const std::uint8_t> costs, std::int32_t budget,
                       std::int32_t cyclesPerLine, std::int32_t quietLines);

// Steps one iteration from regs on the probe. Fills costs and returns their number when the
// iteration is a fixed point: back at its start, registers and bus as they were. 0 otherwise.
// The probe's accesses are inlined like the interpreter's, since it is stepped often.
template <class Probe>
ZARVEX_FLATTEN int ProbeIdleIteration(const TLocalRegisters& regs, Probe& probe,
                                      std::uint8_t (&costs)[kMaxIdleIteration]) {
  TCpuState sim;
  sim.A = regs.A;
  sim.P = regs.P;
  sim.X = regs.X;
  sim.Y = regs.Y;
  sim.S = regs.S;
  sim.PC = regs.PC;
  for (int n = 0; n < kMaxIdleIteration;) {
    sim.Budget = 0;
    ExecuteInstruction(sim, probe);
    if (probe.Refused()) return 0;
    costs[n++] = static_cast<std::uint8_t>(-sim.Budget);
    if (sim.PC == regs.PC) {
      const bool same = sim.A == regs.A && sim.P == regs.P && sim.X == regs.X && sim.Y == regs.Y &&
                        sim.S == regs.S;
      return same && probe.LeavesBusUnchanged() ? n : 0;
    }
  }
  return 0;
}

// Called at a loop start the interpreter has just gone back to, with the registers written to
// the state and its budget above 0; taking them from memory keeps the rare call from tying up
// the interpreter's registers. Returns the budget the exact path would have at the skip's end,
// where every register is as it is now; the budget as it was when the loop is not idle or
// nothing can be skipped.
template <class Bus>
ZARVEX_NOINLINE std::int32_t FastForwardIdleLoop(Bus& bus, TCpuState& state) {
  const TLocalRegisters regs(state);
  std::uint8_t costs[kMaxIdleIteration];
  typename Bus::TIdleProbe probe(bus);
  const int length = ProbeIdleIteration(regs, probe, costs);
  if (length == 0) {
    state.IdleLoops.Missed(regs.PC);
    return regs.Budget;
  }
  state.IdleLoops.Found(regs.PC);
  const TIdleSkip skip =
      PlanIdleSkip(std::span<const std::uint8_t>(costs, static_cast<std::size_t>(length)),
                   regs.Budget, state.CyclesPerLine, bus.QuietLinesAhead());
  // Quiet ticks look at nothing the loop changes, so they may pass before the registers have
  // reached their place.
  bus.PassQuietLines(skip.Lines);
  return skip.Budget;
}

}  // namespace kt6502

}  // namespace zarvex

// Register record of the 6502 core and the scanline clock's answers to the run loop.
#pragma once

#include <cstdint>

#include "cpu/Kt6502IdleLoopWatch.h"

namespace zarvex {

// What the scanline clock tells the run loop to do next.
using TInterruptKind = std::uint8_t;
inline constexpr TInterruptKind ikNone = 0;
inline constexpr TInterruptKind ikIRQ = 1;
inline constexpr TInterruptKind ikNMI = 2;
inline constexpr TInterruptKind ikStop = 3;

// Bits of P.
inline constexpr std::uint8_t FlagC = 0x01;
inline constexpr std::uint8_t FlagZ = 0x02;
inline constexpr std::uint8_t FlagI = 0x04;
inline constexpr std::uint8_t FlagD = 0x08;
inline constexpr std::uint8_t FlagB = 0x10;
inline constexpr std::uint8_t FlagU = 0x20;  // always 1 in use
inline constexpr std::uint8_t FlagV = 0x40;
inline constexpr std::uint8_t FlagN = 0x80;

struct TCpuState {
  std::uint8_t A = 0;
  std::uint8_t P = 0;
  std::uint8_t X = 0;
  std::uint8_t Y = 0;
  std::uint8_t S = 0;
  std::uint16_t PC = 0;
  std::int32_t CyclesPerLine = 115;
  std::int32_t Budget = 0;  // may go below zero
  // An interrupt the scanline clock has raised and the CPU not yet taken: held while the frame's
  // message pump runs, and over a stop there, so that a state saved or loaded in the pump, or a
  // pause, takes it as an uninterrupted run would. CpuRun takes it on entry.
  TInterruptKind PendingInterrupt = ikNone;

  // Run-loop nesting. A CpuRun started while another is suspended in its scanline tick does not
  // start a second loop: it marks the running one as superseded and returns, and the running loop
  // carries on with the new state and drops the interrupt answer of that tick.
  std::int32_t RunDepth = 0;
  bool Superseded = false;

  TIdleLoopWatch IdleLoops;  // only decides when the run loop looks for idle loops
};

}  // namespace zarvex

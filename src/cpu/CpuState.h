// Register record of the 6502 core and the scanline clock's answers to the run loop.
#pragma once

#include <cstdint>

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

// The loop starts where the run loop's fast-forward (cpu/Kt6502IdleLoops.h) lately found no idle
// loop, so that a busy loop is not stepped on the probe at every iteration: after each miss in a
// row it is left alone for twice as many visits, up to 127. It only decides when to look; what is
// skipped is proven each time, so nothing here changes what the program does.
class TIdleLoopWatch {
 public:
  bool ShouldProbe(std::uint16_t head) {
    TEntry& entry = Entry(head);
    if (entry.Head != head) {
      entry = {head, 0, 0};
      return true;
    }
    if (entry.Wait == 0) return true;
    --entry.Wait;
    return false;
  }
  void Missed(std::uint16_t head) {
    TEntry& entry = Entry(head);
    if (entry.Misses < kMaxMisses) ++entry.Misses;
    entry.Wait = static_cast<std::uint8_t>((1u << entry.Misses) - 1);
  }
  void Found(std::uint16_t head) { Entry(head) = {head, 0, 0}; }

 private:
  static constexpr std::uint8_t kMaxMisses = 7;
  struct TEntry {
    std::uint16_t Head = 0;
    std::uint8_t Wait = 0;
    std::uint8_t Misses = 0;
  };
  TEntry& Entry(std::uint16_t head) { return entries_[(head ^ head >> 6) & 63]; }
  TEntry entries_[64];
};

struct TCpuState {
  std::uint8_t A = 0;
  std::uint8_t P = 0;
  std::uint8_t X = 0;
  std::uint8_t Y = 0;
  std::uint8_t S = 0;
  std::uint16_t PC = 0;
  std::int32_t CyclesPerLine = 115;
  std::int32_t Budget = 0;  // may go below zero

  // Run-loop nesting. A CpuRun started while another is suspended in its scanline tick does not
  // start a second loop: it marks the running one as superseded and returns, and the running loop
  // carries on with the new state and drops the interrupt answer of that tick.
  std::int32_t RunDepth = 0;
  bool Superseded = false;

  TIdleLoopWatch IdleLoops;
};

}  // namespace zarvex

// A recording bus that offers the run loop the fast-forward of idle loops, with the kinds of
// address a machine has: plain memory outside $2000-$5FFF; at $2002 a status whose read clears
// bit 7; and three ports whose reads have effects: $2007 counts up, $4016 shifts its byte right,
// $5000 keeps a log of its reads. Writes to $2000-$5FFF are register writes, which have effects.
//
// Its scanline clock is loud on every LoudEvery-th tick and on the last: the tick records the CPU
// state, sets the status bit, flips the flag byte at $10 between $00 and $81 and counts $12 up, so
// that waiting loops end now and then. The ticks between are quiet and look at nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "cpu/CpuState.h"
#include "cpu/CpuTestBuses.h"

namespace zarvex::test {

struct TCpuSnapshot {
  std::uint8_t A, P, X, Y, S;
  std::uint16_t PC;
  std::int32_t Budget;
  bool operator==(const TCpuSnapshot&) const = default;
};

inline TCpuSnapshot SnapshotOf(const TCpuState& s) {
  return {s.A, s.P, s.X, s.Y, s.S, s.PC, s.Budget};
}

inline constexpr std::uint16_t kStatus = 0x2002;
inline constexpr std::uint16_t kCountingPort = 0x2007;
inline constexpr std::uint16_t kShiftingPort = 0x4016;
inline constexpr std::uint16_t kLoggingPort = 0x5000;
inline constexpr std::uint16_t kFlag = 0x0010;
inline constexpr std::uint16_t kCounter = 0x0012;

inline bool IsRegister(std::uint16_t address) {
  return address >= 0x2000 && address < 0x6000;
}

struct TIdleLoopBus : TRecordingBus {
  bool FastForward = true;
  int LoudEvery = 1;
  int StopAfter = 40;
  const TCpuState* Cpu = nullptr;
  std::vector<TCpuSnapshot> LoudTicks;
  int LoggedReads = 0;

  std::uint8_t BusRead(std::uint16_t address) {
    const std::uint8_t value = TRecordingBus::BusRead(address);
    if (address == kStatus) Memory[kStatus] &= 0x7F;
    if (address == kCountingPort) ++Memory[kCountingPort];
    if (address == kShiftingPort) Memory[kShiftingPort] >>= 1;
    if (address == kLoggingPort) ++LoggedReads;
    return value;
  }

  bool IsLoud(int tick) const { return tick % LoudEvery == 0 || tick >= StopAfter; }

  TInterruptKind ScanlineTick() {
    ++Ticks;
    if (!IsLoud(Ticks)) return ikNone;
    LoudTicks.push_back(SnapshotOf(*Cpu));
    Memory[kStatus] |= 0x80;
    Memory[kFlag] ^= 0x81;
    ++Memory[kCounter];
    return Ticks >= StopAfter ? ikStop : ikNone;
  }

  // The fast-forward's side of the bus.
  bool FastForwardIdleLoops() const { return FastForward; }
  std::int32_t QuietLinesAhead() const {
    std::int32_t quiet = 0;
    while (!IsLoud(Ticks + quiet + 1)) ++quiet;
    return quiet;
  }
  void PassQuietLines(std::int32_t count) { Ticks += count; }

  // Steps on a copy of the memory; refuses every register access but a read of the status
  // while its bit is clear.
  class TIdleProbe {
   public:
    explicit TIdleProbe(const TIdleLoopBus& bus)
        : bus_(bus), memory_(std::begin(bus.Memory), std::end(bus.Memory)) {}
    std::uint8_t BusFetch(std::uint16_t address) { return memory_[address]; }
    std::uint8_t BusRead(std::uint16_t address) {
      const bool steady = address == kStatus && (memory_[kStatus] & 0x80) == 0;
      if (IsRegister(address) && !steady) refused_ = true;
      return memory_[address];
    }
    void BusWrite(std::uint16_t address, std::uint8_t value) {
      if (IsRegister(address)) refused_ = true;
      memory_[address] = value;
    }
    bool Refused() const { return refused_; }
    bool LeavesBusUnchanged() const {
      return std::memcmp(memory_.data(), bus_.Memory, memory_.size()) == 0;
    }

   private:
    const TIdleLoopBus& bus_;
    std::vector<std::uint8_t> memory_;
    bool refused_ = false;
  };
};

}  // namespace zarvex::test

// Buses for running the 6502 core in tests: flat memory with a scripted scanline clock, and a
// variant that logs every bus access in order.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "cpu/CpuState.h"
#include "cpu/FlatBus.h"

namespace zarvex::test {

// Flat memory whose scanline clock answers what OnTick says (ikNone when unset).
struct TScriptedBus : TFlatBus {
  std::function<TInterruptKind()> OnTick;
  // Counts the calls of ScanlineTick, including those made while OnTick is unset.
  int Ticks = 0;

  TInterruptKind ScanlineTick() {
    ++Ticks;
    return OnTick ? OnTick() : ikNone;
  }

  // Writes Memory directly, so a recording bus does not log it. The 16-bit address wraps: a second
  // byte after $FFFF goes to $0000.
  void Poke(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) Memory[address++] = byte;
  }
  // Stores the low byte first, as the 6502 reads words: $1234 becomes $34, then $12.
  void PokeWord(std::uint16_t address, std::uint16_t word) {
    Poke(address, {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
  }
};

enum class TAccessKind { Fetch, Read, Write };

struct TAccess {
  TAccessKind Kind;
  std::uint16_t Address;
  std::uint8_t Value;
  bool operator==(const TAccess&) const = default;
};

inline void PrintTo(const TAccess& access, std::ostream* out) {
  // Indexed by the value of the kind, so the order must match TAccessKind.
  static const char* const kNames[] = {"fetch", "read", "write"};
  *out << kNames[static_cast<int>(access.Kind)] << " $" << std::hex << access.Address << " = $"
       << static_cast<int>(access.Value) << std::dec;
}

inline TAccess Fetch(std::uint16_t address, std::uint8_t value) {
  return {TAccessKind::Fetch, address, value};
}
inline TAccess Read(std::uint16_t address, std::uint8_t value) {
  return {TAccessKind::Read, address, value};
}
inline TAccess Write(std::uint16_t address, std::uint8_t value) {
  return {TAccessKind::Write, address, value};
}

// Logs each access before it returns or stores. The logged value is taken straight from Memory, so
// recording adds no access of its own. Tests can set up Memory directly and still start with an
// empty log.
struct TRecordingBus : TScriptedBus {
  std::vector<TAccess> Log;

  std::uint8_t BusRead(std::uint16_t address) {
    Log.push_back(Read(address, Memory[address]));
    return Memory[address];
  }
  void BusWrite(std::uint16_t address, std::uint8_t value) {
    // Logs the new value. The one being overwritten is not recorded.
    Log.push_back(Write(address, value));
    Memory[address] = value;
  }
  std::uint8_t BusFetch(std::uint16_t address) {
    Log.push_back(Fetch(address, Memory[address]));
    return Memory[address];
  }
};

}  // namespace zarvex::test

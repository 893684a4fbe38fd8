// Where the run loop's fast-forward (cpu/Kt6502IdleLoops.h) lately found no idle loop, so that a
// busy loop is not stepped on the probe at every iteration: after each miss in a row its start
// is left alone for twice as many visits, up to 4095. A busy loop that a frame visits only a few
// times, but whose iteration is long to step, then costs next to nothing, while an idle loop
// comes back many times a line and is found again within a frame. Loop starts that share an
// entry share its count rather than push each other out, which would start both counts afresh.
// It only decides when to look; what is skipped is proven each time, so nothing here changes
// what the program does.
#pragma once

#include <cstdint>

namespace zarvex {

class TIdleLoopWatch {
 public:
  // Asked at every jump or branch back, so it is one look-up and, mostly, a count down.
  bool ShouldProbe(std::uint16_t head) {
    TEntry& entry = Entry(head);
    if (entry.Wait == 0) return true;
    --entry.Wait;
    return false;
  }

  void Missed(std::uint16_t head) {
    TEntry& entry = Entry(head);
    if (entry.Misses < kMaxMisses) ++entry.Misses;
    entry.Wait = static_cast<std::uint16_t>((1u << entry.Misses) - 1);
  }

  void Found(std::uint16_t head) { Entry(head) = {}; }

 private:
  static constexpr std::uint8_t kMaxMisses = 12;
  static constexpr unsigned kEntries = 256;

  struct TEntry {
    std::uint16_t Wait = 0;
    std::uint8_t Misses = 0;
  };

  // Loop starts a few bytes apart, as nested loops have them, fall on different entries.
  TEntry& Entry(std::uint16_t head) { return entries_[(head * 40503u >> 8) % kEntries]; }

  TEntry entries_[kEntries];
};

}  // namespace zarvex

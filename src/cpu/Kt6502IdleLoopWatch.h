// Where the run loop's fast-forward (cpu/Kt6502IdleLoops.h) lately found no idle loop, so that a
// busy loop is not stepped on the probe at every iteration: after each miss in a row its start
// is left alone for twice as many visits, up to 127. It only decides when to look; what is
// skipped is proven each time, so nothing here changes what the program does.
#pragma once

#include <cstdint>

namespace zarvex {

class TIdleLoopWatch {
 public:
  bool ShouldProbe(std::uint16_t head) {
    TEntry* entry = Find(head);
    if (entry == nullptr) {
      // In place of the way that has waited less, so that the busiest loops stay watched.
      TEntry* set = Set(head);
      entry = set[0].Misses <= set[1].Misses ? &set[0] : &set[1];
      *entry = {head, 0, 0};
      return true;
    }
    if (entry->Wait == 0) return true;
    --entry->Wait;
    return false;
  }

  void Missed(std::uint16_t head) {
    if (TEntry* entry = Find(head)) {
      if (entry->Misses < kMaxMisses) ++entry->Misses;
      entry->Wait = static_cast<std::uint8_t>((1u << entry->Misses) - 1);
    }
  }

  void Found(std::uint16_t head) {
    if (TEntry* entry = Find(head)) *entry = {head, 0, 0};
  }

 private:
  static constexpr std::uint8_t kMaxMisses = 7;
  static constexpr int kSets = 32;

  struct TEntry {
    std::uint16_t Head = 0;
    std::uint8_t Wait = 0;
    std::uint8_t Misses = 0;
  };

  // Two ways in each set; the multiplication spreads loop starts that share their low bits.
  TEntry* Set(std::uint16_t head) { return &entries_[2 * ((head * 0x9E37u >> 11) % kSets)]; }
  TEntry* Find(std::uint16_t head) {
    TEntry* set = Set(head);
    if (set[0].Head == head) return &set[0];
    if (set[1].Head == head) return &set[1];
    return nullptr;
  }

  TEntry entries_[2 * kSets];
};

}  // namespace zarvex

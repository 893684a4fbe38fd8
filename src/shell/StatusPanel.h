// The status bar's permanent panel: the emulation's state in a few words.
#pragma once

#include <cstdint>
#include <string>

namespace zarvex {

class TEmulator;  // shell/Emulator.h

struct TStatusFacts {
  bool Started = false;
  bool Running = false;
  std::string ImageName;
  std::int32_t Speed = 100;  // the pace now, a percent of the console's rate (EmulationSpeed.h)
  bool Rewinding = false;
  int Slot = 0;

  friend bool operator==(const TStatusFacts&, const TStatusFacts&) = default;
};

TStatusFacts StatusFactsOf(const TEmulator& core);
// The same filled in place, so that a caller asking each frame reuses the name's storage.
void StatusFactsOf(const TEmulator& core, TStatusFacts& into);

// Empty while no cartridge is started; else the image's name while it runs, "Paused" while it
// does not, "Rewinding" while Backspace is held, the speed when it is not 100 %, and the state
// slot: "game.nes | Speed 200 % | Slot 3".
std::string StatusPanelText(const TStatusFacts& facts);

}  // namespace zarvex

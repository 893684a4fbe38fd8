// The commands that start, stop and take down a cartridge: Load ROM, Pause/Run, Reset and
// Free ROM. The window and the headless runner each own one beside their machine; the run flag
// lives here and reaches the scanline clock through the owner's message pump.
#pragma once

#include <string>

#include "machine/Machine.h"

namespace zarvex {

class TCartridgeSession {
 public:
  explicit TCartridgeSession(Machine& machine) : machine_(machine) {}

  bool EmulationRunning() const { return emulationRunning_; }
  bool CartridgeStarted() const { return cartridgeStarted_; }

  // The whole start sequence; returns when the run loop it entered stops. Throws TFileError on
  // a file error, ending the start at that step.
  void LoadCartridge(const std::string& path);
  void PauseCommand();
  void ResetCommand();
  void FreeRomCommand();

 private:
  void Run();

  Machine& machine_;
  bool emulationRunning_ = false;
  bool cartridgeStarted_ = false;
};

}  // namespace zarvex

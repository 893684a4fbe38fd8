// The rewind side of the application core: recording each frame in its message pump, and the
// frames going back while the key is held.
#include <cstddef>

#include "shell/Emulator.h"

namespace zarvex {

namespace {
constexpr std::size_t kMebibyte = std::size_t{1} << 20;
}  // namespace

// In the pump a state continues exactly, so each recorded frame is one to go on from.
void TEmulator::RecordFrame() {
  if (!Settings.Rewind || !cartridgeStarted_) {
    history_.Clear();
    return;
  }
  history_.SetCapacity(static_cast<std::size_t>(IsRewindMemory(Settings.RewindMemory)
                                                    ? Settings.RewindMemory
                                                    : DefaultRewindMemory) *
                       kMebibyte);
  SaveState(history_.NextState());
  history_.Record();
}

void TEmulator::HoldRewind(bool held) {
  if (held == rewinding_) return;
  if (held) {
    if (!cartridgeStarted_ || !machine_.EmulationRunning || history_.Frames() == 0) return;
    rewinding_ = true;
    SilenceSound();
  } else {
    rewinding_ = false;
  }
  UpdateMute();
  if (!held && cartridgeStarted_) machine_.Sound.Resound();
}

// Stays in the pump until the key is let go, one frame back each console frame; the oldest frame
// stays on screen once the history is used up. When the pump returns, the run goes on from the
// state last applied, which is the history's newest again.
void TEmulator::RewindWhileHeld() {
  while (rewinding_ && cartridgeStarted_ && machine_.EmulationRunning) {
    if (history_.Frames() > 0) {
      ApplyState(history_.Back());
      PresentNow();
    }
    if (pacer_) {
      pacer_->SetSpeed(NormalSpeed);
      pacer_->WaitForFrame();
    }
    if (host_.Pump != nullptr) host_.Pump->ProcessMessages();
  }
}

}  // namespace zarvex

// The rewind side of the application core: recording each frame in its message pump, and the
// frames going back while the key is held.
//
// Most recorded states leave out the picture, which would cost the history most of its bytes: a
// frame drawn on schedule after a recorded state is drawn again from that state when the rewind
// goes back to it (or to the undrawn frames after it). Only states whose picture cannot be drawn
// again keep it: the first ones after the history starts, and those from an advanced frame up to
// the next drawn one.
#include <cstddef>

#include "machine/InputDevice.h"
#include "machine/MachineState.h"
#include "machine/PictureRegisters.h"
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
  if (history_.Newest().empty() || advancing_) {
    pictureRedrawable_ = false;
  } else if (machine_.FrameSkip == ppu::SkippedFrames) {
    pictureRedrawable_ = true;  // drawn in this frame, after the newest state
  }
  WriteState(history_.NextState(),
             pictureRedrawable_ ? TStatePicture::LastRow : TStatePicture::Whole);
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
// stays on screen once the history is used up. It also returns to let the run loop draw frames
// again, the last of whose pumps shows the picture and comes back here. When the pump returns for
// good, the run goes on from the state last applied, which is the history's newest again.
void TEmulator::RewindWhileHeld() {
  while (rewinding_ && cartridgeStarted_ && machine_.EmulationRunning) {
    if (StepBack()) return;
    if (pacer_) {
      pacer_->SetSpeed(PacedSpeed());
      pacer_->WaitForFrame();
    }
    if (host_.Pump != nullptr) host_.Pump->ProcessMessages();
  }
}

// One frame back, shown at once when its state holds the picture. Otherwise the state before its
// last drawn frame is applied and true returned: from there the frames up to the one gone back to
// run again, each from its recorded state (ContinueRedraw), and the last one's pump shows it.
// The history's last frames, whose drawn frame's state has been dropped, are not gone back to.
bool TEmulator::StepBack() {
  if (history_.Frames() == 0) return false;
  const auto target =
      TMachineState::Read(TStateSections(history_.Older(1)), cartridge_.Info.HasChrRam());
  const bool redraw = target->Picture == TStatePicture::LastRow;
  const auto drawnAgo = machine_.DrawEveryFrame
                            ? std::size_t{0}
                            : static_cast<std::size_t>(ppu::SkippedFrames - target->FrameSkip);
  // The frames to run: from the drawn frame to the target, which is one back from the newest.
  if (redraw && history_.Frames() < drawnAgo + 2) return false;

  history_.Back();
  pictureRedrawable_ = redraw;
  if (!redraw) {
    ApplyState(history_.Newest());
    PresentNow();
    return false;
  }
  redrawLeft_ = drawnAgo + 1;
  ApplyState(history_.Older(redrawLeft_));
  BeginRedraw();
  return true;
}

// In the pump of each frame run again: the next one runs from its own recorded state, so that
// what it draws is what it drew the first time; the last is the frame gone back to, shown.
bool TEmulator::ContinueRedraw() {
  if (--redrawLeft_ > 0) {
    ApplyState(history_.Older(redrawLeft_));
    return false;
  }
  EndRedraw();
  ApplyState(history_.Newest());
  PresentNow();
  return true;
}

void TEmulator::BeginRedraw() {
  const THostLinks quiet;
  logBeforeRedraw_ = machine_.Host.Log;
  machine_.Host.Log = quiet.Log;
  for (int pad = 0; pad < 2; ++pad) {
    inputBeforeRedraw_[pad] = machine_.Pads.Input[pad];
    machine_.Pads.Input[pad] = &IdleInputDevice();
  }
  redrawing_ = true;
}

void TEmulator::EndRedraw() {
  if (!redrawing_) return;
  redrawing_ = false;
  machine_.Host.Log = logBeforeRedraw_;
  for (int pad = 0; pad < 2; ++pad) machine_.Pads.Input[pad] = inputBeforeRedraw_[pad];
}

}  // namespace zarvex

#include "python/LearningMachine.h"

#include <filesystem>

#include "savestate/StateFile.h"

namespace zarvex {

TEmulatorHost TLearningMachine::Host() {
  TEmulatorHost host;
  host.Log = this;
  host.Pump = this;
  host.Errors = this;
  host.Input[0] = this;
  host.Input[1] = &IdleInputDevice();
  return host;
}

TLearningMachine::TLearningMachine(const std::string& romPath) {
  std::error_code error;
  if (!std::filesystem::exists(romPath, error)) {
    throw TImageMissingError("\"" + romPath + "\": no such file");
  }
  emulator_.Settings.Rewind = false;
  emulator_.SetBatteryFiles(false);
  emulator_.LoadCartridge(romPath, false);
  if (failure_) std::rethrow_exception(failure_);
  if (!emulator_.CartridgeStarted()) {
    throw TImageRejectedError("\"" + romPath +
                              "\": " + (lastLine_.empty() ? "not a cartridge image" : lastLine_));
  }
  start_ = emulator_.SaveState();
}

void TLearningMachine::AppendLine(std::string_view line) {
  if (!line.empty()) lastLine_ = line;
}

void TLearningMachine::ReportError(std::exception_ptr error) {
  if (!failure_) failure_ = error;
}

// Only the last frame of a step is drawn, whatever the frame skip would draw: the picture after a
// step is always its own, while the frames before it are drawn only as the frame skip draws them.
void TLearningMachine::ProcessMessages() {
  if (--framesLeft_ <= 0) {
    emulator_.PauseOrRun();
  } else if (framesLeft_ == 1) {
    emulator_.SetEveryFrame(true);
  }
}

void TLearningMachine::ThrowFailure() {
  const std::string message = ErrorMessage(failure_);
  throw TMachineRunError("the machine stopped: " + message);
}

void TLearningMachine::Step(std::uint8_t buttons, int frames) {
  if (failure_ || !emulator_.CartridgeStarted()) ThrowFailure();
  if (frames <= 0) return;
  // The ports take the directions from states 0-3 and A, B, Select, Start from states 4-7.
  states_ = static_cast<TInputStates>((buttons >> 4) | (buttons & 0x0F) << 4);
  framesLeft_ = frames;
  emulator_.SetEveryFrame(frames == 1);
  emulator_.PauseOrRun();
  if (failure_) ThrowFailure();
}

void TLearningMachine::SetStartState(std::span<const std::uint8_t> state) {
  emulator_.LoadState(state);
  start_.assign(state.begin(), state.end());
}

std::vector<std::uint8_t> TLearningMachine::SaveStateFile() const {
  return EncodeState(emulator_.StateFileNow());
}

std::vector<std::uint8_t> TLearningMachine::StateOfFile(std::span<const std::uint8_t> file) const {
  return DecodeState(file.data(), file.size(), emulator_.Image()).Body;
}

void TLearningMachine::LoadStateFile(std::span<const std::uint8_t> file) {
  emulator_.LoadState(StateOfFile(file));
}

}  // namespace zarvex

// One machine for the learning environment: the cartridge started headless, silent, without
// rewind or battery file, stepped a number of frames at a time with controller 1 holding a button
// byte, and put back at its start state (power-on, or a state given) in one load.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/HostInterfaces.h"
#include "machine/InputDevice.h"
#include "shell/Emulator.h"

namespace zarvex {

// The image's file is not there.
class TImageMissingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The file is there but is no image the machine can run; what() is the core's log line.
class TImageRejectedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A frame's run failed; the machine has stopped and must be made again.
class TMachineRunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TLearningMachine final : IMessagePump, IErrorReport, ILogSink, IInputDevice {
 public:
  // Throws TImageMissingError, TImageRejectedError or TFileError.
  explicit TLearningMachine(const std::string& romPath);
  TLearningMachine(const TLearningMachine&) = delete;
  TLearningMachine& operator=(const TLearningMachine&) = delete;

  // Runs frames frames with the buttons held (bit 0 A, 1 B, 2 Select, 3 Start, 4 Up, 5 Down,
  // 6 Left, 7 Right, the order the pad shifts them out). Throws TMachineRunError.
  void Step(std::uint8_t buttons, int frames);
  // The start state again: a load of the saved machine, as quick as the state is small.
  void Restart() { emulator_.LoadState(start_); }
  // Makes state (the machine's own, from SaveState) the start state. Throws TStateError.
  void SetStartState(std::span<const std::uint8_t> state);

  // The window's save-state file, whole: loadable in a slot, and by LoadStateFile.
  std::vector<std::uint8_t> SaveStateFile() const;
  // Checks the whole file first; throws TStateFormatError (another image, damaged, newer).
  void LoadStateFile(std::span<const std::uint8_t> file);
  // Decodes a state file of this image into the machine's own state, for SetStartState.
  std::vector<std::uint8_t> StateOfFile(std::span<const std::uint8_t> file) const;

  const TEmulator& Emulator() const { return emulator_; }
  // The work RAM, writable only through the machine.
  const std::uint8_t* WorkRam() const { return emulator_.WorkRam().data(); }

 private:
  void ProcessMessages() override;
  void ReportError(std::exception_ptr error) override;
  void AppendLine(std::string_view line) override;
  void Poll() override {}
  TInputStates States() const override { return states_; }
  TEmulatorHost Host();
  void ThrowFailure();

  TEmulator emulator_{Host()};
  int framesLeft_ = 0;
  TInputStates states_ = 0;
  std::exception_ptr failure_;
  std::string lastLine_;  // the core's latest non-empty log line
  std::vector<std::uint8_t> start_;
};

}  // namespace zarvex

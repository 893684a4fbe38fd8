// Test doubles for the machine's host services, and where the built test cartridges live.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/LogSink.h"
#include "machine/HostInterfaces.h"
#include "machine/InputDevice.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"
#include "sound/MidiOut.h"

namespace zarvex::test {

// Path of a cartridge image built from tests/roms/NAME.s.
std::string TestRom(const std::string& name);
// The .nes images in a folder (any case of the extension), sorted; none when it is not there.
std::vector<std::filesystem::path> CartridgesIn(const std::filesystem::path& folder);
// A cartridge's name as a test name takes it: letters and digits, the rest underscores.
std::string TestNameOf(const std::filesystem::path& rom);

class TLogRecorder final : public ILogSink {
 public:
  void AppendLine(std::string_view line) override { Lines.emplace_back(line); }
  std::vector<std::string> Lines;
};

// A message pump that runs a callback per frame and stops the machine's run loop once Running
// is cleared, as a Pause handled in the pump would.
class TScriptedPump final : public IMessagePump {
 public:
  explicit TScriptedPump(Machine& machine) : machine_(machine) {}
  void ProcessMessages() override {
    ++Calls;
    if (OnMessages) OnMessages();
    if (!Running) machine_.EmulationRunning = false;
  }
  std::function<void()> OnMessages;
  bool Running = true;
  int Calls = 0;

 private:
  Machine& machine_;
};

// A message pump that runs a callback with the number of each frame it handles, from 1.
class TCallbackPump final : public IMessagePump {
 public:
  void ProcessMessages() override {
    ++Frames;
    if (OnFrame) OnFrame(Frames);
  }
  std::function<void(int)> OnFrame;
  int Frames = 0;
};

// A pump that keeps the machine running for a number of frames, then stops it.
class TFrameLimitPump final : public IMessagePump {
 public:
  TFrameLimitPump(Machine& machine, int frames) : machine_(machine), framesLeft_(frames) {}
  void ProcessMessages() override {
    if (framesLeft_ > 0) --framesLeft_;
    if (framesLeft_ == 0) machine_.EmulationRunning = false;
  }

 private:
  Machine& machine_;
  int framesLeft_;
};

// Hands every command's error straight back to the caller, after the core has freed its
// cartridge, so that a test can expect the exception of the command it ran.
class TRethrowingErrors final : public IErrorReport {
 public:
  void ReportError(std::exception_ptr error) override { std::rethrow_exception(error); }
};

// Keeps every reported error.
class TRecordedErrors final : public IErrorReport {
 public:
  void ReportError(std::exception_ptr error) override { Errors.push_back(error); }
  std::vector<std::exception_ptr> Errors;
};

// The application core with its machine at hand; a command's error is rethrown to the test.
// Unless a test installs its own pump, a run stops after its first frame, as with nobody there
// to keep the machine running.
struct TEmulatorRig {
  TEmulatorRig() : emulator(Links(errors)), machine(TEmulatorTestAccess::MachineOf(emulator)) {
    machine.Host.Pump = &firstFrameOnly;
  }
  static TEmulatorHost Links(IErrorReport& errors) {
    TEmulatorHost host;
    host.Errors = &errors;
    return host;
  }
  TRethrowingErrors errors;
  TEmulator emulator;
  Machine& machine;
  TFrameLimitPump firstFrameOnly{machine, 1};
};

class TRecordingMidi final : public IMidiOut {
 public:
  void Open() override { ++Opens; }
  void ShortMessage(std::uint32_t message) override { Messages.push_back(message); }
  void Close() override { ++Closes; }
  std::vector<std::uint32_t> Messages;
  int Opens = 0;
  int Closes = 0;
};

class TFixedInput final : public IInputDevice {
 public:
  void Poll() override { ++Polls; }
  TInputStates States() const override { return Held; }
  TInputStates Held = 0;
  int Polls = 0;
};

// Builds an iNES image in memory: header, then PRG bytes (each 16 KiB page filled with its page
// number unless given), then CHR bytes (each 8 KiB page filled with its page number plus $80).
std::vector<std::uint8_t> BuildInes(int prgPages, int chrPages, std::uint8_t flags6 = 0,
                                    std::uint8_t flags7 = 0);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

}  // namespace zarvex::test

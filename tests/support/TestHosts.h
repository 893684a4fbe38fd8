// Test doubles for the machine's host services, and where the built test cartridges live.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/HostInterfaces.h"

namespace zarvex::test {

// Path of a cartridge image built from tests/roms/NAME.s.
std::string TestRom(const std::string& name);

class TLogRecorder final : public ILogSink {
 public:
  void AppendLine(std::string_view line) override { Lines.emplace_back(line); }
  std::vector<std::string> Lines;
};

// A message pump that runs a callback per frame and keeps the machine running while told to.
class TScriptedPump final : public IMessagePump {
 public:
  void ProcessMessages() override {
    ++Calls;
    if (OnMessages) OnMessages();
  }
  bool EmulationRunning() const override { return Running; }
  std::function<void()> OnMessages;
  bool Running = true;
  int Calls = 0;
};

// A pump that keeps the machine running for a number of frames, then stops it.
class TFrameLimitPump final : public IMessagePump {
 public:
  explicit TFrameLimitPump(int frames) : framesLeft_(frames) {}
  void ProcessMessages() override {
    if (framesLeft_ > 0) --framesLeft_;
  }
  bool EmulationRunning() const override { return framesLeft_ > 0; }

 private:
  int framesLeft_;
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

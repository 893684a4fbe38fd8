// What the fuzz targets share: a scratch folder of their own as the current directory (battery
// files land there), the core's host parts that drop what a fuzzed run says, and a run of an
// image file for a number of frames in the application core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "shell/Emulator.h"

namespace zarvex::fuzz {

class TDroppedLog final : public ILogSink {
 public:
  void AppendLine(std::string_view) override {}
};

// A file error is a fair outcome for a fuzzed input; only crashes and sanitizer reports count.
class TIgnoredErrors final : public IErrorReport {
 public:
  void ReportError(std::exception_ptr) override {}
};

// Pauses the emulator once the pump has been called for the frames left.
class TFrameLimit final : public IMessagePump {
 public:
  TFrameLimit() = default;
  TFrameLimit(TEmulator& emulator, int frames) : Emulator(&emulator), FramesLeft(frames) {}
  void ProcessMessages() override {
    if (--FramesLeft <= 0 && Emulator->EmulationRunning()) Emulator->PauseOrRun();
  }
  TEmulator* Emulator = nullptr;
  int FramesLeft = 0;
};

// Makes a fresh folder (in /dev/shm where there is one, so saves cost no disk) the current
// directory, and removes it at exit.
void EnterScratchFolder();

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Starts the image in the application core as zarvex-run does, runs it for the frames, frees it
// and removes its battery file, so no input leaves anything for the next one.
void RunImageFile(const std::string& path, int frames);

}  // namespace zarvex::fuzz

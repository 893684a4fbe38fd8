// A MIDI output that plays into an offline built-in synthesizer and records its sound into a
// 44.1 kHz 16-bit stereo WAV file, in step with emulated time rather than the clock.
//
// Wiring for a run: make the renderer before the cartridge starts, call AdvanceFrames(1) once
// per emulated frame (in the frame's message pump), and Finish() after the cartridge is freed.
// Messages sent while a frame is emulated take effect at that frame's start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sound/EmulatedTime.h"
#include "sound/MidiDevices.h"
#include "sound/WavFile.h"

namespace zarvex {

class TFluidSynthEngine;

class TWavRenderer final : public IWavOutput {
 public:
  static constexpr int SampleRate = 44100;
  static constexpr double FramesPerSecond = ConsoleFramesPerSecond;

  // Loads the SoundFont and creates the file at once, so a bad path fails before the run.
  // Throws TFileError naming the file or the SoundFont and the reason.
  TWavRenderer(const std::string& wavPath, const std::string& soundFontPath);
  // Completes the file if Finish was not called, ignoring errors; call Finish to see them.
  ~TWavRenderer() override;

  // The synthesizer lives for the whole file, across cartridge starts and frees.
  void Open() override {}
  void ShortMessage(std::uint32_t message) override;
  void Close() override {}

  // Renders the sound of the given number of emulated frames. Throws TFileError.
  void AdvanceFrames(int frames) override;
  // Completes the WAV header and closes the file; later calls do nothing. Throws TFileError.
  void Finish() override;

  std::int64_t FramesRendered() const { return frames_; }
  std::uint64_t SamplesRendered() const { return file_.SampleFrames(); }

 private:
  std::unique_ptr<TFluidSynthEngine> engine_;
  std::string wavPath_;
  TWavFileWriter file_;
  std::int64_t frames_ = 0;
};

}  // namespace zarvex

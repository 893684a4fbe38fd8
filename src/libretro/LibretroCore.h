// The libretro core: the application core driven by a frontend, one frame per retro_run. The
// frontend owns what the window and its files own elsewhere: it paces the frames, shows every one,
// reads the pads, keeps the battery RAM (no battery file is written) and rewinds by saved states,
// so the core keeps no rewind history of its own.
#pragma once

#include <libretro.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string_view>
#include <vector>

#include "libretro/LibretroFrontend.h"
#include "libretro/LibretroPad.h"
#include "libretro/LibretroSound.h"
#include "machine/HostInterfaces.h"
#include "shell/Emulator.h"
#include "shell/LogCollapser.h"

namespace zarvex {

class TLibretroCore final : public IErrorReport {
 public:
  explicit TLibretroCore(const TLibretroFrontend& frontend);
  ~TLibretroCore() override;
  TLibretroCore(const TLibretroCore&) = delete;
  TLibretroCore& operator=(const TLibretroCore&) = delete;

  // Starts the image in game's data, paused before its first frame. False, with the reason in
  // the frontend's log, when it is no image the machine runs or the frontend lacks XRGB8888.
  bool LoadGame(const retro_game_info& game);
  void UnloadGame();
  // One emulated frame: the pads polled, the picture and the frame's sound handed on.
  void Run();
  void Reset();
  void SetPortDevice(unsigned port, unsigned device);

  // Constant from a game's start to its end; 0 without a game.
  std::size_t StateSize() const { return stateSize_; }
  bool Serialize(void* data, std::size_t size);
  bool Unserialize(const void* data, std::size_t size);

  void* MemoryData(unsigned id);
  std::size_t MemorySize(unsigned id);

  void ReportError(std::exception_ptr error) override;

 private:
  class TFrontendLog final : public ILogSink {
   public:
    void AppendLine(std::string_view line) override;
    retro_log_printf_t Printf = nullptr;
  };

  TEmulatorHost Host();
  void ChooseSoundOutput();
  void LogSoundOutput();
  void PresentFrame();
  // The memory the frontend asks for by id; empty when there is none.
  std::span<std::uint8_t> Memory(unsigned id);

  const TLibretroFrontend& frontend_;
  TFrontendLog frontendLog_;
  TLogCollapser log_{frontendLog_};
  TLibretroPad pads_[2];
  TLibretroSound sound_;
  TEmulator emulator_;
  std::size_t stateSize_ = 0;
  std::vector<std::uint8_t> state_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace zarvex

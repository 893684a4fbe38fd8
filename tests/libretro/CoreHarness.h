// A frontend of the tests' own for the libretro core: loads zarvex_libretro.so with dlopen and
// drives it through its entry points as a frontend does, recording what the core hands back (the
// pictures, the sound, the MIDI bytes, the log) and answering its questions. The callbacks carry
// no context, so there is one harness for the process.
#pragma once

#include <libretro.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarvex::test {

struct TCoreApi {
  void (*SetEnvironment)(retro_environment_t);
  void (*SetVideoRefresh)(retro_video_refresh_t);
  void (*SetAudioSample)(retro_audio_sample_t);
  void (*SetAudioSampleBatch)(retro_audio_sample_batch_t);
  void (*SetInputPoll)(retro_input_poll_t);
  void (*SetInputState)(retro_input_state_t);
  void (*Init)();
  void (*Deinit)();
  unsigned (*ApiVersion)();
  void (*GetSystemInfo)(retro_system_info*);
  void (*GetSystemAvInfo)(retro_system_av_info*);
  void (*SetControllerPortDevice)(unsigned, unsigned);
  void (*Reset)();
  void (*Run)();
  std::size_t (*SerializeSize)();
  bool (*Serialize)(void*, std::size_t);
  bool (*Unserialize)(const void*, std::size_t);
  void (*CheatReset)();
  void (*CheatSet)(unsigned, bool, const char*);
  bool (*LoadGame)(const retro_game_info*);
  bool (*LoadGameSpecial)(unsigned, const retro_game_info*, std::size_t);
  void (*UnloadGame)();
  unsigned (*GetRegion)();
  void* (*GetMemoryData)(unsigned);
  std::size_t (*GetMemorySize)(unsigned);
};

// One picture as the core presented it, in XRGB8888, rows packed.
using TCoreFrame = std::vector<std::uint32_t>;

class TCoreHarness {
 public:
  // The core built beside the tests, loaded once; a failure to load fails the test that asks.
  static TCoreHarness& Instance();

  const TCoreApi& Api() const { return api_; }

  // retro_set_* with the harness's callbacks, then retro_init; Stop unloads and deinits.
  void Start();
  void Stop();

  // The image's bytes as the frontend reads them (need_fullpath is false).
  bool Load(const std::vector<std::uint8_t>& image, const std::string& path = "game.nes");
  bool LoadFile(const std::filesystem::path& path);

  void RunFrames(int frames);

  // --- What the frontend answers ------------------------------------------------------------
  // Joypad buttons held on each port, by bit RETRO_DEVICE_ID_JOYPAD_*.
  std::uint32_t Held[2] = {0, 0};
  // The MIDI interface is offered when set; its output is on when MidiOutputOn.
  bool OfferMidi = false;
  bool MidiOutputOn = false;
  // Refused, the core cannot show its pictures.
  bool AcceptXrgb8888 = true;

  // --- What the core handed over ------------------------------------------------------------
  bool PixelFormatSet = false;
  std::vector<retro_input_descriptor> Descriptors;
  std::vector<std::string> DescriptorNames;
  TCoreFrame Frame;  // the last picture
  unsigned FrameWidth = 0;
  unsigned FrameHeight = 0;
  int FramesPresented = 0;
  int Polls = 0;
  std::vector<std::size_t> AudioFramesPerRun;  // sample frames of each retro_run
  std::int64_t AudioPeak = 0;                  // the largest sample magnitude heard
  std::vector<std::uint8_t> MidiBytes;
  std::vector<std::string> Log;

  // Everything above the answers back to its state after Start.
  void ClearRecords();

  static std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

 private:
  TCoreHarness();

  void* library_ = nullptr;
  TCoreApi api_{};
  std::size_t audioThisRun_ = 0;

  friend struct TCoreCallbacks;
};

// The colour indices of a runner's screen shot as the core shows them, through the palette.
TCoreFrame XrgbOfIndices(const std::vector<std::uint8_t>& indices);

}  // namespace zarvex::test

/*
 * Loads the libretro core as a shared library and plays the frontend's part for the tests. The
 * constructor resolves the retro_ entry points into api_, and Start hands the core the callbacks
 * and initialises it. While the core loads and runs a game, the callbacks record its output in the
 * one TCoreHarness instance and answer its queries from fields that a test sets there. The order
 * is Start, Load, RunFrames, Stop, after which the records can still be read until the next Start
 * clears them.
 */
#include "libretro/CoreHarness.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "video/SystemPalette.h"

namespace zarvex::test {

// The libretro callbacks are plain C function pointers with no user-data argument, so these are
// static and find their state through the single instance.
struct TCoreCallbacks {
  static TCoreHarness& H() { return TCoreHarness::Instance(); }

  // A message longer than 1023 characters is cut by vsnprintf. One trailing newline is dropped, so
  // that a test can compare the text alone.
  static void Log(retro_log_level, const char* format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    H().Log.push_back(text);
  }

  static bool MidiInputEnabled() { return false; }
  // Asked through a function pointer, so a test can switch MidiOutputOn after the core has fetched
  // the interface.
  static bool MidiOutputEnabled() { return H().MidiOutputOn; }
  static bool MidiRead(std::uint8_t*) { return false; }
  static bool MidiWrite(std::uint8_t byte, std::uint32_t) {
    H().MidiBytes.push_back(byte);
    return true;
  }
  static bool MidiFlush() { return true; }

  // The command decides what type data points to. Returning false tells the core that a request is
  // not supported, which is also how AcceptXrgb8888 and OfferMidi act out a poorer frontend.
  static bool Environment(unsigned command, void* data) {
    TCoreHarness& h = H();
    switch (command) {
      case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        if (!h.AcceptXrgb8888 ||
            *static_cast<const retro_pixel_format*>(data) != RETRO_PIXEL_FORMAT_XRGB8888) {
          return false;
        }
        h.PixelFormatSet = true;
        return true;
      case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS: {
        h.Descriptors.clear();
        h.DescriptorNames.clear();
        // The core ends the array with an entry whose description is null. The names are copied as
        // well, because the descriptors hold just pointers into the core's own strings.
        for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description != nullptr;
             ++d) {
          h.Descriptors.push_back(*d);
          h.DescriptorNames.emplace_back(d->description);
        }
        return true;
      }
      case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = Log;
        return true;
      case RETRO_ENVIRONMENT_GET_MIDI_INTERFACE: {
        if (!h.OfferMidi) return false;
        auto* midi = static_cast<retro_midi_interface*>(data);
        midi->input_enabled = MidiInputEnabled;
        midi->output_enabled = MidiOutputEnabled;
        midi->read = MidiRead;
        midi->write = MidiWrite;
        midi->flush = MidiFlush;
        return true;
      }
      case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO: return true;
      default: return false;
    }
  }

  // The pitch is in bytes and may exceed width * 4, so rows are copied one by one and Frame ends
  // up without padding. Pixels are read as 32-bit values, which relies on the XRGB8888 format
  // agreed in Environment.
  static void Video(const void* data, unsigned width, unsigned height, std::size_t pitch) {
    TCoreHarness& h = H();
    ++h.FramesPresented;
    if (data == nullptr) return;  // the frame before, again
    h.FrameWidth = width;
    h.FrameHeight = height;
    h.Frame.assign(static_cast<std::size_t>(width) * height, 0);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (unsigned y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + y * pitch);
      std::copy(row, row + width, h.Frame.begin() + static_cast<std::ptrdiff_t>(y * width));
    }
  }

  static void AudioSample(std::int16_t left, std::int16_t right) {
    std::int16_t pair[2] = {left, right};
    AudioBatch(pair, 1);
  }

  // A frame is a left and right pair, so 2 * frames samples are read. The sample is widened to int
  // before std::abs, so -32768 gives a peak of 32768 instead of overflowing.
  static std::size_t AudioBatch(const std::int16_t* samples, std::size_t frames) {
    TCoreHarness& h = H();
    h.audioThisRun_ += frames;
    for (std::size_t n = 0; n < 2 * frames; ++n) {
      h.AudioPeak = std::max<std::int64_t>(h.AudioPeak, std::abs(samples[n]));
    }
    return frames;
  }

  static void InputPoll() { ++H().Polls; }

  // Bit n of Held[port] is the button with joypad id n: Held[0] = 0x08 makes id 3 on port 0 read
  // 1. The bound on id keeps the shift in range, and other devices or ports read as not pressed.
  static std::int16_t InputState(unsigned port, unsigned device, unsigned, unsigned id) {
    if (device != RETRO_DEVICE_JOYPAD || port >= 2 || id >= 32) return 0;
    return static_cast<std::int16_t>((H().Held[port] >> id) & 1);
  }
};

namespace {

// The function type is deduced from the api_ field. A missing entry point throws here with its
// name, rather than crashing later on a null call.
template <typename Function>
void Bind(void* library, const char* name, Function& into) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) throw std::runtime_error(std::string("the core lacks ") + name);
  into = reinterpret_cast<Function>(symbol);
}

}  // namespace

TCoreHarness::TCoreHarness() {
  // RTLD_LOCAL keeps the core's symbols out of the lookup for libraries loaded later, and RTLD_NOW
  // makes an unresolved function fail here instead of in the middle of a test.
  library_ = dlopen(ZARVEX_LIBRETRO_CORE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) throw std::runtime_error(dlerror());
  Bind(library_, "retro_set_environment", api_.SetEnvironment);
  Bind(library_, "retro_set_video_refresh", api_.SetVideoRefresh);
  Bind(library_, "retro_set_audio_sample", api_.SetAudioSample);
  Bind(library_, "retro_set_audio_sample_batch", api_.SetAudioSampleBatch);
  Bind(library_, "retro_set_input_poll", api_.SetInputPoll);
  Bind(library_, "retro_set_input_state", api_.SetInputState);
  Bind(library_, "retro_init", api_.Init);
  Bind(library_, "retro_deinit", api_.Deinit);
  Bind(library_, "retro_api_version", api_.ApiVersion);
  Bind(library_, "retro_get_system_info", api_.GetSystemInfo);
  Bind(library_, "retro_get_system_av_info", api_.GetSystemAvInfo);
  Bind(library_, "retro_set_controller_port_device", api_.SetControllerPortDevice);
  Bind(library_, "retro_reset", api_.Reset);
  Bind(library_, "retro_run", api_.Run);
  Bind(library_, "retro_serialize_size", api_.SerializeSize);
  Bind(library_, "retro_serialize", api_.Serialize);
  Bind(library_, "retro_unserialize", api_.Unserialize);
  Bind(library_, "retro_cheat_reset", api_.CheatReset);
  Bind(library_, "retro_cheat_set", api_.CheatSet);
  Bind(library_, "retro_load_game", api_.LoadGame);
  Bind(library_, "retro_load_game_special", api_.LoadGameSpecial);
  Bind(library_, "retro_unload_game", api_.UnloadGame);
  Bind(library_, "retro_get_region", api_.GetRegion);
  Bind(library_, "retro_get_memory_data", api_.GetMemoryData);
  Bind(library_, "retro_get_memory_size", api_.GetMemorySize);
}

// If the constructor throws, the static stays uninitialised and the next call tries to load the
// core again.
TCoreHarness& TCoreHarness::Instance() {
  // Never unloaded: the core's static objects live until the process ends, as in a frontend.
  static TCoreHarness* harness = new TCoreHarness();
  return *harness;
}

// Start calls this before it touches the core, so Held, OfferMidi, MidiOutputOn or AcceptXrgb8888
// set before Start are lost. The running audio count is left out because RunFrames zeroes it
// itself.
void TCoreHarness::ClearRecords() {
  Held[0] = Held[1] = 0;
  OfferMidi = MidiOutputOn = false;
  AcceptXrgb8888 = true;
  PixelFormatSet = false;
  Descriptors.clear();
  DescriptorNames.clear();
  Frame.clear();
  FrameWidth = FrameHeight = 0;
  FramesPresented = Polls = 0;
  AudioFramesPerRun.clear();
  AudioPeak = 0;
  MidiBytes.clear();
  Log.clear();
}

void TCoreHarness::Start() {
  ClearRecords();
  // The libretro API requires the environment callback to be set before retro_init, since a core
  // may use it from there on.
  api_.SetEnvironment(TCoreCallbacks::Environment);
  api_.SetVideoRefresh(TCoreCallbacks::Video);
  api_.SetAudioSample(TCoreCallbacks::AudioSample);
  api_.SetAudioSampleBatch(TCoreCallbacks::AudioBatch);
  api_.SetInputPoll(TCoreCallbacks::InputPoll);
  api_.SetInputState(TCoreCallbacks::InputState);
  api_.Init();
}

void TCoreHarness::Stop() {
  api_.UnloadGame();
  api_.Deinit();
}

// The core gets pointers into the caller's image and path, borrowed for the call. An empty image
// is passed as null data with size 0, leaving the path as the one source.
bool TCoreHarness::Load(const std::vector<std::uint8_t>& image, const std::string& path) {
  retro_game_info game{};
  game.path = path.c_str();
  game.data = image.empty() ? nullptr : image.data();
  game.size = image.size();
  return api_.LoadGame(&game);
}

bool TCoreHarness::LoadFile(const std::filesystem::path& path) {
  return Load(ReadFile(path), path.string());
}

void TCoreHarness::RunFrames(int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    // Zeroed before the run so that its entry in AudioFramesPerRun counts what arrived during that
    // retro_run, whether by single samples or in batches.
    audioThisRun_ = 0;
    api_.Run();
    AudioFramesPerRun.push_back(audioThisRun_);
  }
}

std::vector<std::uint8_t> TCoreHarness::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the expected picture in the layout of Frame, with red in bits 16-23, green in 8-15 and
// blue in 0-7. An entry of 0x12, 0x34, 0x56 becomes 0x00123456.
TCoreFrame XrgbOfIndices(const std::vector<std::uint8_t>& indices) {
  const TColourTable& table = ColourTable();
  TCoreFrame frame(indices.size());
  for (std::size_t n = 0; n < indices.size(); ++n) {
    const TColourEntry& entry = table[indices[n]];
    frame[n] = static_cast<std::uint32_t>(entry.Red) << 16 |
               static_cast<std::uint32_t>(entry.Green) << 8 | entry.Blue;
  }
  return frame;
}

}  // namespace zarvex::test

/*
 * Drives one emulator on a libretro frontend's calls, turning its callbacks into pads, sound,
 * picture and log. LoadGame must succeed before a frame, state or work RAM is to be had; it
 * settles the pixel format and sound output first, then starts the cartridge and fixes the state
 * size. Each Run then polls input, advances a frame and hands on picture and sound. Calls that
 * come without a started cartridge still get an answer: the last picture, false or an empty span.
 */
#include "libretro/LibretroCore.h"

#include <array>
#include <span>
#include <string>

#include "libretro/SizedState.h"
#include "sound/SoundFontPath.h"
#include "video/FrameBuffer.h"
#include "video/SystemPalette.h"

namespace zarvex {

namespace {

// The colour table as XRGB8888 words.
const std::array<std::uint32_t, ColourTableSize>& XrgbColours() {
  // Built on the first call and kept, so a frame costs one lookup per pixel. Red $12, green $34
  // and blue $56 pack to $00123456, with the unused top byte left 0.
  static const auto colours = [] {
    std::array<std::uint32_t, ColourTableSize> words{};
    const TColourTable& table = ColourTable();
    for (std::size_t n = 0; n < words.size(); ++n) {
      words[n] = static_cast<std::uint32_t>(table[n].Red) << 16 |
                 static_cast<std::uint32_t>(table[n].Green) << 8 | table[n].Blue;
    }
    return words;
  }();
  return colours;
}

// The name the log and the state's files would use: the file name of the path, when given.
std::string ImageName(const retro_game_info& game) {
  // The image arrives as bytes in memory, so a frontend may give no path, as null or as an empty
  // string.
  if (game.path == nullptr || *game.path == '\0') return "game.nes";
  return game.path;
}

}  // namespace

// Host passes the emulator pointers to log_, sound_ and pads_, so those members must stay declared
// before emulator_: they are then built before it and destroyed after it.
TLibretroCore::TLibretroCore(const TLibretroFrontend& frontend)
    : frontend_(frontend),
      pads_{TLibretroPad(frontend, 0), TLibretroPad(frontend, 1)},
      sound_(frontend, DefaultSoundFontPath()),
      emulator_(Host()),
      pixels_(static_cast<std::size_t>(FrameWidth) * FrameHeight) {
  // Without a log interface Printf stays null and every line is dropped silently.
  retro_log_callback logging{};
  if (frontend_.Ask(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging)) {
    frontendLog_.Printf = logging.log;
  }
  emulator_.Settings.Rewind = false;
  emulator_.SetEveryFrame(true);
  emulator_.SetBatteryFiles(false);
}

TLibretroCore::~TLibretroCore() {
  UnloadGame();
}

TEmulatorHost TLibretroCore::Host() {
  TEmulatorHost host;
  host.Log = &log_;
  host.Midi = &sound_;
  host.Errors = this;
  host.Input[0] = &pads_[0];
  host.Input[1] = &pads_[1];
  return host;
}

void TLibretroCore::TFrontendLog::AppendLine(std::string_view line) {
  if (Printf == nullptr) return;
  // A string_view need not end in a null character, which %s relies on, hence the copy.
  const std::string text(line);
  Printf(RETRO_LOG_INFO, "[Zarvex] %s\n", text.c_str());
}

// Goes straight to the frontend's log at error level, past log_, whose lines all carry the info
// level.
void TLibretroCore::ReportError(std::exception_ptr error) {
  const std::string message = ErrorMessage(error);
  if (frontendLog_.Printf != nullptr) {
    frontendLog_.Printf(RETRO_LOG_ERROR, "[Zarvex] %s\n", message.c_str());
  }
}

// Any game still loaded goes first, which also sets the state size to 0, so each failing return
// leaves the size at 0.
bool TLibretroCore::LoadGame(const retro_game_info& game) {
  UnloadGame();
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!frontend_.Ask(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    log_.AppendLine("The frontend cannot show XRGB8888 pictures.");
    log_.Flush();
    return false;
  }
  frontend_.Ask(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                const_cast<retro_input_descriptor*>(PadInputDescriptors()));
  retro_midi_interface midi{};
  sound_.SetMidiInterface(frontend_.Ask(RETRO_ENVIRONMENT_GET_MIDI_INTERFACE, &midi) ? &midi
                                                                                     : nullptr);
  sound_.UseMidi(sound_.MidiWanted());

  const auto* bytes = static_cast<const std::uint8_t*>(game.data);
  // Null data gives an empty image whatever size claims, so no byte is read through the null
  // pointer.
  const std::span<const std::uint8_t> image(bytes, bytes == nullptr ? 0 : game.size);
  emulator_.LoadCartridgeImage(ImageName(game), image, false);
  log_.Flush();
  if (!emulator_.CartridgeStarted()) return false;
  try {
    // A trial save, made only to learn how large a state is. A game that cannot be saved is not
    // kept.
    emulator_.SaveState(state_);
  } catch (...) {
    ReportError(std::current_exception());
    emulator_.FreeRom();
    log_.Flush();
    return false;
  }
  // The frontend sizes its buffers by this number, so it is worked out once here and not again for
  // later states.
  stateSize_ = SizedStateRoom(state_.size());
  LogSoundOutput();
  log_.Flush();
  return true;
}

void TLibretroCore::UnloadGame() {
  emulator_.FreeRom();
  log_.Flush();
  stateSize_ = 0;
}

// The frontend may switch its MIDI output on or off in its menu while the game runs.
void TLibretroCore::ChooseSoundOutput() {
  const bool midi = sound_.MidiWanted();
  // Asked every frame, so the usual case of no change must leave the sounding notes alone.
  if (midi == sound_.UsingMidi()) return;
  // The order matters: the held notes are silenced on the old output while it is still in use,
  // then struck again on the new one. Switching first would leave them hanging on the old output.
  emulator_.SilenceSound();
  sound_.UseMidi(midi);
  emulator_.ResoundHeldNotes();
  LogSoundOutput();
}

void TLibretroCore::LogSoundOutput() {
  if (sound_.UsingMidi()) {
    log_.AppendLine("Sound: the frontend's MIDI output.");
    return;
  }
  std::string line =
      sound_.SynthReady() ? "Sound: the built-in synthesizer" : "Sound: silent, no SoundFont found";
  line += sound_.MidiOffered() ? " (the frontend's MIDI output is off)."
                               : " (the frontend offers no MIDI).";
  log_.AppendLine(line);
}

void TLibretroCore::Run() {
  // Polled before the frame is advanced, so that the pads answer with this frame's buttons.
  if (frontend_.InputPoll != nullptr) frontend_.InputPoll();
  if (emulator_.CartridgeStarted()) {
    ChooseSoundOutput();
    emulator_.AdvanceFrame();
    log_.Flush();
  }
  // A run that failed has freed the cartridge and said why; the frontend still gets its frame.
  PresentFrame();
  // Outside the condition above, so the sound's frame is closed even when no cartridge runs.
  sound_.EndFrame();
}

void TLibretroCore::PresentFrame() {
  if (frontend_.Video == nullptr) return;
  const auto& colours = XrgbColours();
  const TFrameBuffer& frame = emulator_.Frame();
  // Each frame buffer entry is an index into the colour table, not a colour.
  for (std::size_t n = 0; n < pixels_.size(); ++n) pixels_[n] = colours[frame.Pixels[n]];
  // The last argument is the pitch in bytes, not pixels: a line of 256 pixels takes 1024.
  frontend_.Video(pixels_.data(), FrameWidth, FrameHeight, FrameWidth * sizeof(std::uint32_t));
}

void TLibretroCore::Reset() {
  emulator_.ResetPaused();
  log_.Flush();
}

void TLibretroCore::SetPortDevice(unsigned port, unsigned device) {
  // There are two pads; a higher port number would index past the array and is ignored.
  if (port < 2) pads_[port].SetDevice(device);
}

bool TLibretroCore::Serialize(void* data, std::size_t size) {
  // The size alone does not tell whether a game runs: a failed run frees the cartridge but leaves
  // stateSize_ set until the unload. A larger buffer is accepted, and only its first stateSize_
  // bytes are offered for writing.
  if (!emulator_.CartridgeStarted() || data == nullptr || size < stateSize_) return false;
  try {
    emulator_.SaveState(state_);
  } catch (...) {
    ReportError(std::current_exception());
    return false;
  }
  return WriteSizedState(state_, std::span(static_cast<std::uint8_t*>(data), stateSize_));
}

bool TLibretroCore::Unserialize(const void* data, std::size_t size) {
  if (!emulator_.CartridgeStarted() || data == nullptr) return false;
  const auto state = ReadSizedState(std::span(static_cast<const std::uint8_t*>(data), size));
  if (!state) {
    log_.AppendLine("The saved state is cut short.");
    log_.Flush();
    return false;
  }
  // A state of another image or a damaged one changes nothing.
  try {
    emulator_.LoadState(*state);
  } catch (...) {
    ReportError(std::current_exception());
    return false;
  }
  return true;
}

std::span<std::uint8_t> TLibretroCore::Memory(unsigned id) {
  // The mask drops the bits above the memory type, which libretro leaves to subsystem use.
  switch (id & RETRO_MEMORY_MASK) {
    case RETRO_MEMORY_SAVE_RAM: return emulator_.BatteryRam();
    case RETRO_MEMORY_SYSTEM_RAM:
      return emulator_.CartridgeStarted() ? emulator_.WorkRam() : std::span<std::uint8_t>();
    default: return {};
  }
}

void* TLibretroCore::MemoryData(unsigned id) {
  const std::span<std::uint8_t> memory = Memory(id);
  // An empty span may still hold a pointer; null here agrees with the size of 0 that MemorySize
  // gives.
  return memory.empty() ? nullptr : memory.data();
}

std::size_t TLibretroCore::MemorySize(unsigned id) {
  return Memory(id).size();
}

}  // namespace zarvex

#include "platform/midi/FluidSynthEngine.h"

#include <filesystem>
#include <system_error>

#include "sound/MidiMessage.h"

namespace zarvex {

namespace {

// The library prints to stderr by default; the program's log console is the only log.
void SilenceFluidSynthLog() {
  static const bool silenced = [] {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
    return true;
  }();
  (void)silenced;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

TFluidSynthEngine::TFluidSynthEngine(const std::string& soundFontPath, double sampleRate) {
  SilenceFluidSynthLog();
  if (!IsFile(soundFontPath)) return;
  settings_ = new_fluid_settings();
  if (settings_ == nullptr) return;
  fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
  // At the library's default gain of 0.2 a single flute note peaks near -40 dBFS; four channels
  // at velocity 64 stay far from clipping at 1.0.
  fluid_settings_setnum(settings_, "synth.gain", 1.0);
  fluid_synth_t* synth = new_fluid_synth(settings_);
  if (synth == nullptr) return;
  if (fluid_synth_sfload(synth, soundFontPath.c_str(), 1) == FLUID_FAILED) {
    delete_fluid_synth(synth);
    return;
  }
  synth_ = synth;
}

TFluidSynthEngine::~TFluidSynthEngine() {
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void TFluidSynthEngine::Play(std::uint32_t message) {
  if (synth_ == nullptr) return;
  const int channel = MidiChannel(message);
  const int data1 = MidiData1(message) & 0x7F;
  const int data2 = MidiData2(message) & 0x7F;
  switch (MidiKind(message)) {
    case MidiNoteOff: fluid_synth_noteoff(synth_, channel, data1); break;
    // The machine releases a key only by a Note On with velocity 0.
    case MidiNoteOn:
      if (data2 == 0) {
        fluid_synth_noteoff(synth_, channel, data1);
      } else {
        fluid_synth_noteon(synth_, channel, data1, data2);
      }
      break;
    case MidiControlChange: fluid_synth_cc(synth_, channel, data1, data2); break;
    case MidiProgramChange: fluid_synth_program_change(synth_, channel, data1); break;
    default: break;
  }
}

bool TFluidSynthEngine::Render(std::int16_t* out, int frames) {
  if (synth_ == nullptr) return false;
  return fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2) == FLUID_OK;
}

}  // namespace zarvex

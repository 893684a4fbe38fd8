/*
 * Picks the MIDI output from a port name: an empty name gives the built-in synthesizer with the
 * default SoundFont.
 */
#include "sound/MidiOutputs.h"

#include "sound/BuiltInSynth.h"
#include "sound/MidiPortOutput.h"
#include "sound/SoundFontPath.h"

namespace zarvex {

std::unique_ptr<IMidiOut> MakeMidiOutput(const std::string& portName) {
  if (portName.empty()) return std::make_unique<TBuiltInSynth>(DefaultSoundFontPath());
  return std::make_unique<TMidiPortOutput>(portName);
}

}  // namespace zarvex

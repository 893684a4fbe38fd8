/*
 * Picks between two outputs that connect only when opened, so making one here touches no audio
 * device or MIDI port.
 */
#include "platform/midi/MidiOutputs.h"

#include "platform/midi/BuiltInSynth.h"
#include "platform/midi/MidiPortOutput.h"
#include "sound/SoundFontPath.h"

namespace zarvex {

std::unique_ptr<IMidiOut> MakeMidiOutput(const std::string& portName) {
  if (portName.empty()) return std::make_unique<TBuiltInSynth>(DefaultSoundFontPath());
  return std::make_unique<TMidiPortOutput>(portName);
}

}  // namespace zarvex

// Choosing the machine's MIDI output by the port setting.
#pragma once

#include <memory>
#include <string>

#include "sound/MidiOut.h"

namespace zarvex {

// Empty name: the built-in synthesizer with the system's SoundFont. Otherwise the system MIDI
// port of that name (see TMidiPortOutput). Neither fails: a missing SoundFont, audio device or
// port leaves the output silent.
std::unique_ptr<IMidiOut> MakeMidiOutput(const std::string& portName);

}  // namespace zarvex

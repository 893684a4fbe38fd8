// The runner's way to the MIDI outputs of the platform, which it loads only when a run asks for
// a port or a WAV file.
#pragma once

#include "sound/MidiDevices.h"

namespace zarvex {

// Loads the MIDI module on the first call: from the program's own folder (the build tree), else
// from the installed library folder. Throws TFileError naming the module when it is missing or
// cannot be loaded.
const TMidiDevices& MidiDevices();

}  // namespace zarvex

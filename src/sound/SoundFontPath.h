// Where the system keeps its General MIDI SoundFont.
#pragma once

#include <string>

namespace zarvex {

// The first SoundFont found of the system's default General MIDI one
// (/usr/share/sounds/sf2/default-GM.sf2 on Debian) and the small one the install step brings;
// empty when there is none.
std::string DefaultSoundFontPath();

}  // namespace zarvex

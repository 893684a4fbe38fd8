// The MIDI outputs that need the platform's sound libraries: the system's ports and a WAV file
// rendered in emulated time. A program that wants them on some runs only loads them from a
// module, whose one entry point returns this table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sound/MidiOut.h"

namespace zarvex {

// A MIDI output that records its sound into a file in step with emulated time: AdvanceFrames(1)
// once per emulated frame, Finish() after the cartridge is freed. Both throw TFileError.
class IWavOutput : public IMidiOut {
 public:
  virtual void AdvanceFrames(int frames) = 0;
  virtual void Finish() = 0;
};

struct TMidiDevices {
  // The names of the system's MIDI output ports; empty when there is no MIDI system.
  std::vector<std::string> (*ListPortNames)();
  // The port named so, or the first whose name contains it; silent when there is none.
  std::unique_ptr<IMidiOut> (*OpenPort)(const std::string& portName);
  // A WAV file played by the SoundFont. Throws TFileError naming the file or the SoundFont.
  std::unique_ptr<IWavOutput> (*OpenWav)(const std::string& wavPath,
                                         const std::string& soundFontPath);
};

// The module's entry point, by name and type; the table lives as long as the module.
inline constexpr const char* kMidiDevicesEntry = "ZarvexMidiDevices";
using TMidiDevicesEntry = const TMidiDevices* (*)();

}  // namespace zarvex

// The system's MIDI ports (the ALSA sequencer on Linux, the multimedia API on Windows) through
// RtMidi.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/MidiOut.h"

class RtMidiOut;

namespace zarvex {

// The names of the system's MIDI output ports, in the system's order; empty when there is no
// MIDI system (no sequencer) or it fails. Never throws.
std::vector<std::string> ListMidiPortNames();

// Sends every message to the port of the given name: the port named exactly so, else the first
// whose name contains it (so "Midi Through" finds "Midi Through:Midi Through Port-0 14:0").
// With no such port or no MIDI system the output stays silent and nothing is reported.
class TMidiPortOutput final : public IMidiOut {
 public:
  explicit TMidiPortOutput(std::string portName);
  ~TMidiPortOutput() override;

  void Open() override;
  void ShortMessage(std::uint32_t message) override;
  void Close() override;

  bool Connected() const { return port_ != nullptr; }

 private:
  std::string portName_;
  std::unique_ptr<RtMidiOut> port_;
};

}  // namespace zarvex

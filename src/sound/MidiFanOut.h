// A MIDI output that forwards every call, in order, to several others (for example the
// built-in synthesizer, the WAV renderer and the message log at once).
#pragma once

#include <cstdint>
#include <vector>

#include "sound/MidiOut.h"

namespace zarvex {

class TMidiFanOut final : public IMidiOut {
 public:
  // The outputs are not owned and must outlive the fan-out.
  void Add(IMidiOut& output) { outputs_.push_back(&output); }
  bool Empty() const { return outputs_.empty(); }

  void Open() override;
  void ShortMessage(std::uint32_t message) override;
  void Close() override;

 private:
  std::vector<IMidiOut*> outputs_;
};

}  // namespace zarvex

// A MIDI output as the sound registers use it. Open never fails the caller; sends on a closed or
// failed output are ignored. A short message holds the status in bits 0-7, data 1 in bits 8-15,
// data 2 in bits 16-23.
#pragma once

#include <cstdint>

namespace zarvex {

class IMidiOut {
 public:
  virtual ~IMidiOut() = default;
  virtual void Open() = 0;
  virtual void ShortMessage(std::uint32_t message) = 0;
  virtual void Close() = 0;
};

// An output that does nothing, for a machine with no sound attached.
IMidiOut& SilentMidiOut();

}  // namespace zarvex

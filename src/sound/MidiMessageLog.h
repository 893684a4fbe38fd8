// A MIDI output that writes each short message on a line of its own as upper-case hexadecimal
// bytes separated by blanks: "C0 49", "90 44 40", "B0 7B 00".
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "sound/MidiOut.h"

namespace zarvex {

// "90 44 40": the status and as many data bytes as the message kind carries.
std::string FormatShortMessage(std::uint32_t message);

class TMidiMessageLog final : public IMidiOut {
 public:
  // Writes to out, which must outlive the log. With std::cout the lines keep their order among
  // lines printed through stdio (the runner's log console). A failed write is left in the
  // stream's state for the owner to check.
  explicit TMidiMessageLog(std::ostream& out) : out_(out) {}

  void Open() override {}
  void ShortMessage(std::uint32_t message) override;
  void Close() override { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace zarvex

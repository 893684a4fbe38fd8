/*
 * Writes each short message it receives as one line of hexadecimal text on the stream given at
 * construction.
 */
#include "sound/MidiMessageLog.h"

#include "sound/MidiMessage.h"

namespace zarvex {

std::string FormatShortMessage(std::uint32_t message) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint8_t bytes[3] = {MidiStatus(message), MidiData1(message), MidiData2(message)};
  std::string text;
  // The status decides the length: 0x49C0 has kind C0, so two bytes give "C0 49" and data 2 is
  // dropped.
  for (int index = 0; index < MidiMessageLength(message); ++index) {
    if (index > 0) text += ' ';
    text += kDigits[bytes[index] >> 4];
    text += kDigits[bytes[index] & 0xF];
  }
  return text;
}

void TMidiMessageLog::ShortMessage(std::uint32_t message) {
  out_ << FormatShortMessage(message) << '\n';
}

}  // namespace zarvex

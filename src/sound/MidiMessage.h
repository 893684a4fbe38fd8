// MIDI short messages as the machine sends them: status in bits 0-7, data 1 in bits 8-15,
// data 2 in bits 16-23.
#pragma once

#include <cstdint>

namespace zarvex {

inline constexpr std::uint8_t MidiNoteOff = 0x80;
inline constexpr std::uint8_t MidiNoteOn = 0x90;
inline constexpr std::uint8_t MidiControlChange = 0xB0;
inline constexpr std::uint8_t MidiProgramChange = 0xC0;
inline constexpr std::uint8_t MidiControllerAllNotesOff = 123;

constexpr std::uint32_t MidiShortMessage(std::uint8_t status, std::uint8_t data1,
                                         std::uint8_t data2 = 0) {
  return static_cast<std::uint32_t>(status) | (static_cast<std::uint32_t>(data1) << 8) |
         (static_cast<std::uint32_t>(data2) << 16);
}

constexpr std::uint8_t MidiStatus(std::uint32_t message) {
  return static_cast<std::uint8_t>(message & 0xFF);
}
constexpr std::uint8_t MidiData1(std::uint32_t message) {
  return static_cast<std::uint8_t>((message >> 8) & 0xFF);
}
constexpr std::uint8_t MidiData2(std::uint32_t message) {
  return static_cast<std::uint8_t>((message >> 16) & 0xFF);
}
constexpr std::uint8_t MidiKind(std::uint32_t message) {
  return static_cast<std::uint8_t>(message & 0xF0);
}
constexpr int MidiChannel(std::uint32_t message) {
  return static_cast<int>(message & 0x0F);
}

// Program change and channel pressure carry one data byte; every other channel message two.
constexpr int MidiMessageLength(std::uint32_t message) {
  const std::uint8_t kind = MidiKind(message);
  return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

}  // namespace zarvex

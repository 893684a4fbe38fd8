/*
 * Turns a cartridge description into display strings and flags, without touching the machine. Page
 * counts and sizes come straight from the raw header bytes, while the mapper number, mirroring and
 * the other flags come from the decoded fields. Header text passes through one escaping helper, so
 * unprintable bytes still show.
 */
#include "cartridge/RomInfoText.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarvex {
namespace {

constexpr int PrgPageKb = 16;
constexpr int ChrPageKb = 8;
constexpr std::size_t SignatureLength = 3;
constexpr std::size_t ExpansionFirst = 7;
constexpr std::size_t HeaderLength = sizeof(TNesHeader::Bytes);

std::string SizeText(int kilobytes) {
  // Appended: GCC 12 at -O3 warns falsely about "literal" + std::string.
  return std::string("[").append(std::to_string(kilobytes)).append(" Kb]");
}

std::string HeaderByteText(std::uint8_t byte) {
  // Doubling the backslash keeps a real one distinct from the start of a hex escape.
  if (byte == '\\') return "\\\\";
  if (byte >= 0x20 && byte <= 0x7E) return std::string(1, static_cast<char>(byte));
  static constexpr char Hex[] = "0123456789ABCDEF";
  // One digit per four bits: 0x1A becomes \x1A.
  return {'\\', 'x', Hex[byte >> 4], Hex[byte & 0x0F]};
}

}  // namespace

TRomInfoText RomInfoTextOf(const TCartridgeInfo& cartridge) {
  const std::uint8_t* bytes = cartridge.Header.Bytes;
  TRomInfoText text;
  text.FileName = cartridge.RomFileName;
  for (std::size_t i = 0; i < SignatureLength; ++i) text.Header += HeaderByteText(bytes[i]);
  text.ProgPages = std::to_string(bytes[4]);
  text.RomSize = SizeText(bytes[4] * PrgPageKb);
  text.CharPages = std::to_string(bytes[5]);
  text.VromSize = SizeText(bytes[5] * ChrPageKb);
  text.Mapping = std::string("#").append(std::to_string(cartridge.MapperNumber & 0x0F));
  // Byte 7 and the bytes after it form one zero-terminated text.
  for (std::size_t i = ExpansionFirst; i < HeaderLength && bytes[i] != 0; ++i) {
    text.Expansion += HeaderByteText(bytes[i]);
  }
  text.VerticalMirroring = cartridge.MirrorBit == 0;
  text.Battery = (cartridge.HeaderFlags & HeaderBatteryBit) != 0;
  text.Trainer = (cartridge.HeaderFlags & HeaderTrainerBit) != 0;
  text.FourScreen = (cartridge.HeaderFlags & HeaderFourScreenBit) != 0;
  return text;
}

}  // namespace zarvex

// Every text and tick of the ROM information dialog, worked out from the cartridge's header
// without any window, so that the rules can be tested on their own.
#pragma once

#include <string>

#include "cartridge/CartridgeInfo.h"

namespace zarvex {

struct TRomInfoText {
  std::string FileName;            // the image's file name, as given
  std::string Header;              // header bytes 0-2 ("NES" for a started cartridge)
  std::string ProgPages;           // header byte 4 in decimal
  std::string RomSize;             // "[N Kb]", 16 Kb a PRG page
  std::string CharPages;           // header byte 5 in decimal
  std::string VromSize;            // "[N Kb]", 8 Kb a CHR page
  std::string Mapping;             // "#" and the low nibble of the mapper number
  std::string Expansion;           // header bytes 7-15 up to the first zero byte
  bool VerticalMirroring = false;  // ticked when MirrorBit is 0
  bool Battery = false;            // bits 1, 2 and 3 of HeaderFlags
  bool Trainer = false;
  bool FourScreen = false;
};

// Header and Expansion show header bytes as text. A byte from 0x20 to 0x7E shows as its ASCII
// character, except the backslash, which is doubled; any other byte shows as \xNN with two
// upper-case hex digits (0x1A as "\x1A"). So every byte stays visible, none is confused with a
// printable one, and the field reads back to the exact bytes.
TRomInfoText RomInfoTextOf(const TCartridgeInfo& cartridge);

}  // namespace zarvex

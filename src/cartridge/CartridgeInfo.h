// The description of the loaded cartridge, as its image's header gives it. The ROM information
// dialog shows it; nothing in it is needed to run the machine.
#pragma once

#include <cstdint>
#include <string>

namespace zarvex {

struct TNesHeader {
  std::uint8_t Bytes[16] = {};
};

inline constexpr int HeaderMirrorBit = 0x01;
inline constexpr int HeaderBatteryBit = 0x02;
inline constexpr int HeaderTrainerBit = 0x04;
inline constexpr int HeaderFourScreenBit = 0x08;

struct TCartridgeInfo {
  std::string RomFileName;  // the image's file name without its directory; empty when freed
  TNesHeader Header;        // exactly as read, also from a rejected image
  std::int32_t PrgPages = 0;
  std::int32_t ChrPages = 0;
  std::int32_t HeaderFlags = 0;
  std::int32_t MapperNumber = 0;
  std::int32_t MirrorBit = 0;

  bool HasBattery() const { return (HeaderFlags & HeaderBatteryBit) != 0; }
  // Without CHR data the patterns live in RAM of the cartridge's own, in video memory.
  bool HasChrRam() const { return ChrPages == 0; }
};

}  // namespace zarvex

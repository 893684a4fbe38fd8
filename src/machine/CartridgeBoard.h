// The cartridge's side of the address map: the bank table, the name-table mirroring and the
// installed mapper's write handler and registers. The cartridge layer lays out the banks and
// installs the handler; the machine only calls it for writes to $8000-$FFFF.
#pragma once

#include <cstdint>

#include "machine/BankTable.h"

namespace zarvex {

struct TCartridgeBoard;

// The only choice of routine made at run time: one plain function per mapper.
using TMapperWrite = void (*)(TCartridgeBoard& board, std::uint16_t address, std::uint8_t value);

inline void IgnoreMapperWrite(TCartridgeBoard&, std::uint16_t, std::uint8_t) {}

// What the mapper unit keeps: the last PRG page and the MMC1 registers.
struct TMapperState {
  std::int32_t LastPrgPage = 0;
  std::uint8_t Mmc1Registers[4] = {0, 0, 0, 0};  // control, CHR bank 0, CHR bank 1, PRG bank
  std::uint8_t Mmc1ShiftCount = 0;
  std::uint8_t Mmc1ShiftValue = 0;
  std::uint16_t Mmc1MirrorOffset = 0;
  std::int32_t MirrorBit = 0;  // the image's mirroring bit, which MMC1's control is read against
};

struct TCartridgeBoard {
  TBankTable Banks;
  const std::uint8_t* PatternRam = nullptr;  // pattern tables of images without CHR data
  std::int32_t NtMirrorXor = 0;              // name-table mirror distance of video-memory writes
  TMapperWrite MapperWrite = IgnoreMapperWrite;
  TMapperState Mapper;
};

}  // namespace zarvex

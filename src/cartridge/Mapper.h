// Mappers 0 to 3: the default bank layout, the write handlers and the bank operations.
#pragma once

#include <cstdint>

namespace zarvex {

class Machine;

using TMapperWrite = void (*)(Machine& machine, std::uint16_t address, std::uint8_t value);

void IgnoreWrite(Machine& machine, std::uint16_t address, std::uint8_t value);
void Mmc1Write(Machine& machine, std::uint16_t address, std::uint8_t value);
void UnromWrite(Machine& machine, std::uint16_t address, std::uint8_t value);
void CnromWrite(Machine& machine, std::uint16_t address, std::uint8_t value);

// The mapper unit's state: its handler, the last PRG page and the MMC1 registers.
struct TMapperState {
  TMapperWrite MapperWrite = IgnoreWrite;
  std::int32_t LastPrgPage = 0;
  std::uint8_t Mmc1Registers[4] = {0, 0, 0, 0};  // control, CHR bank 0, CHR bank 1, PRG bank
  std::uint8_t Mmc1ShiftCount = 0;
  std::uint8_t Mmc1ShiftValue = 0;
  std::uint16_t Mmc1MirrorOffset = 0;
};

bool SelectMapper(Machine& machine, std::int32_t number);
void SetDefaultBanks(Machine& machine);
void ResetMmc1(Machine& machine);

// Bank numbers beyond the image wrap modulo the number of banks of that size the image holds.
void SwitchPrg16K(Machine& machine, std::uint16_t cpuAddress, std::uint8_t bank);
void SwitchPrg32K(Machine& machine, std::uint16_t cpuAddress, std::uint8_t bank);
void SwitchChr4K(Machine& machine, std::uint16_t ppuAddress, std::uint8_t bank);
void SwitchChr8K(Machine& machine, std::uint16_t ppuAddress, std::uint8_t bank);

}  // namespace zarvex

// Mappers 0 to 3: the default bank layout, the write handlers and the bank operations.
#pragma once

#include <cstdint>

#include "cartridge/CartridgeInfo.h"
#include "machine/CartridgeBoard.h"
#include "machine/Machine.h"

namespace zarvex {

// The write handlers act on the board alone: its bank table, mirroring and mapper registers.
void Mmc1Write(TCartridgeBoard& board, std::uint16_t address, std::uint8_t value);
void UnromWrite(TCartridgeBoard& board, std::uint16_t address, std::uint8_t value);
void CnromWrite(TCartridgeBoard& board, std::uint16_t address, std::uint8_t value);

// Lays out the default banks and installs the handler of the cartridge's mapper; logs and
// returns false for a mapper that is not supported.
bool SelectMapper(Machine& machine, const TCartridgeInfo& cartridge);
void SetDefaultBanks(TCartridgeBoard& board);
void ResetMmc1(TCartridgeBoard& board, const TCartridgeInfo& cartridge);

// Bank numbers beyond the image wrap modulo the number of banks of that size the image holds.
void SwitchPrg16K(TCartridgeBoard& board, std::uint16_t cpuAddress, std::uint8_t bank);
void SwitchPrg32K(TCartridgeBoard& board, std::uint16_t cpuAddress, std::uint8_t bank);
void SwitchChr4K(TCartridgeBoard& board, std::uint16_t ppuAddress, std::uint8_t bank);
void SwitchChr8K(TCartridgeBoard& board, std::uint16_t ppuAddress, std::uint8_t bank);

}  // namespace zarvex

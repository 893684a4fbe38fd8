// The cartridge's part of a saved state: the bank layout as page numbers into the cartridge's
// memories (never as addresses, which belong to one run of the program), the name-table
// mirroring and the mapper's registers. Checked against the loaded cartridge before anything is
// applied.
#pragma once

#include <array>
#include <cstdint>

#include "base/StateSections.h"
#include "cartridge/CartridgeInfo.h"
#include "machine/CartridgeBoard.h"
#include "machine/Machine.h"

namespace zarvex {

// Which memory a page shows. CPU pages show work RAM, battery RAM or PRG ROM; pattern pages CHR
// ROM or the pattern area of video memory (CHR RAM). Values are part of the saved form.
enum class TPageSource : std::uint8_t {
  Unmapped = 0,
  WorkRam = 1,
  BatteryRam = 2,
  PrgRom = 3,
  ChrRom = 4,
  PatternRam = 5,
};

struct TPageNumber {
  TPageSource Source = TPageSource::Unmapped;
  std::uint32_t Number = 0;  // in pages of the table's size: 8 KiB for the CPU, 1 KiB for patterns
};

struct TBoardState {
  std::array<TPageNumber, CpuPageCount> CpuPages{};
  std::array<TPageNumber, PatternPageCount> PatternPages{};
  std::int32_t NtMirrorXor = 0;
  TMapperState Mapper;

  static TBoardState Of(const Machine& machine);
  void ApplyTo(Machine& machine) const;

  void Write(TStateWriter& out, const TCartridgeInfo& cartridge) const;
  // Throws TStateError when a section is missing or damaged, or the state is of a cartridge of
  // another mapper or size.
  static TBoardState Read(const TStateSections& sections, const Machine& machine,
                          const TCartridgeInfo& cartridge);
};

}  // namespace zarvex

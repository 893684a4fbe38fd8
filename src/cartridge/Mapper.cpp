// Mappers 0 to 3. Handlers say only which bank goes where; MapBank owns the page arithmetic and
// keeps every page inside its block.
#include "cartridge/Mapper.h"

#include <string>

namespace zarvex {

namespace {

constexpr std::uint32_t k16K = 16384;
constexpr std::uint32_t k32K = 32768;

// Maps pageCount consecutive pages onto block at bank x bankSize, the bank wrapped modulo the
// number of whole banks of that size the block holds: setPage(i, block, offset) places page i.
template <class SetPage>
void MapBank(int pageCount, std::uint32_t pageSize, const std::uint8_t* block,
             std::uint32_t blockSize, std::uint32_t bankSize, std::uint8_t bank, SetPage setPage) {
  // Counts whole banks only. A block smaller than one bank gives zero, and the return below then
  // keeps the current pages and avoids a modulo by zero.
  const std::uint32_t bankCount = blockSize / bankSize;
  if (bankCount == 0) return;
  // With 128 KiB of PRG in 16 KiB banks there are 8 banks, so bank 10 wraps to 2 and its two pages
  // start at offsets 32768 and 40960.
  const std::uint32_t offset = (bank % bankCount) * bankSize;
  for (int i = 0; i < pageCount; ++i) {
    setPage(i, block, offset + static_cast<std::uint32_t>(i) * pageSize);
  }
}

// CPU pages go through the bank table, which keeps its fetch slices in step.
void MapPrgBank(TBankTable& banks, std::uint16_t cpuAddress, int pageCount, std::uint32_t bankSize,
                std::uint8_t bank) {
  // The top three address bits are the page index: $8000 gives 4 and $C000 gives 6.
  const int first = cpuAddress >> 13;
  MapBank(pageCount, 0x2000, banks.PrgImage.data(),
          static_cast<std::uint32_t>(banks.PrgImage.size()), bankSize, bank,
          [&](int i, const std::uint8_t* block, std::uint32_t offset) {
            // Starting from the current page keeps whatever it holds besides Block and Offset.
            TPage page = banks.CpuPage(first + i);
            page.Block = block;
            page.Offset = offset;
            banks.SetCpuPage(first + i, page);
          });
}

// CHR banks live in ChrImage, or in the 8 KiB pattern area of VideoMemory without CHR data.
void SwitchChr(TCartridgeBoard& m, std::uint16_t ppuAddress, std::uint32_t bankSize, int pageCount,
               std::uint8_t bank) {
  const bool hasChr = !m.Banks.ChrImage.empty();
  const std::uint8_t* block = hasChr ? m.Banks.ChrImage.data() : m.PatternRam;
  const auto blockSize = static_cast<std::uint32_t>(hasChr ? m.Banks.ChrImage.size() : 0x2000);
  // Each pattern page is 1 KiB, so $1000 starts at page 4. The mask keeps the first index within
  // 0-7.
  TPage* pages = m.Banks.PatternPages + ((ppuAddress >> 10) & 7);
  MapBank(pageCount, 0x400, block, blockSize, bankSize, bank,
          [pages](int i, const std::uint8_t* pageBlock, std::uint32_t offset) {
            pages[i].Block = pageBlock;
            pages[i].Offset = offset;
          });
}

}  // namespace

void SwitchPrg16K(TCartridgeBoard& m, std::uint16_t cpuAddress, std::uint8_t bank) {
  MapPrgBank(m.Banks, cpuAddress, 2, k16K, bank);
}

void SwitchPrg32K(TCartridgeBoard& m, std::uint16_t cpuAddress, std::uint8_t bank) {
  if (m.Banks.PrgImage.size() < k32K) {
    // A 16 KiB image shows in both halves, as in the default layout.
    SwitchPrg16K(m, cpuAddress, 0);
    SwitchPrg16K(m, static_cast<std::uint16_t>(cpuAddress + k16K), 0);
    return;
  }
  MapPrgBank(m.Banks, cpuAddress, 4, k32K, bank);
}

void SwitchChr4K(TCartridgeBoard& m, std::uint16_t ppuAddress, std::uint8_t bank) {
  SwitchChr(m, ppuAddress, 4096, 4, bank);
}

void SwitchChr8K(TCartridgeBoard& m, std::uint16_t ppuAddress, std::uint8_t bank) {
  SwitchChr(m, ppuAddress, 8192, 8, bank);
}

void SetDefaultBanks(TCartridgeBoard& m) {
  // The last bank number is kept in the mapper state and then mapped at $C000: 128 KiB gives 7. A
  // 16 KiB image gives 0, so both halves show the same bank.
  m.Mapper.LastPrgPage = static_cast<std::int32_t>(m.Banks.PrgImage.size() / k16K) - 1;
  SwitchPrg16K(m, 0x8000, 0);
  SwitchPrg16K(m, 0xC000, static_cast<std::uint8_t>(m.Mapper.LastPrgPage));
  for (int k = 0; k < PatternPageCount; ++k) {
    TPage& page = m.Banks.PatternPages[k];
    // The mask makes the offsets repeat after eight pages, so they stay within the first 8 KiB.
    const std::uint32_t offset = static_cast<std::uint32_t>(k & 7) * 0x400;
    page.Block = m.Banks.ChrImage.empty() ? m.PatternRam : m.Banks.ChrImage.data();
    page.Offset = offset;
  }
}

void ResetMmc1(TCartridgeBoard& m, const TCartridgeInfo& cartridge) {
  for (std::uint8_t& r : m.Mapper.Mmc1Registers) r = 0;
  m.Mapper.Mmc1ShiftCount = 0;
  m.Mapper.Mmc1ShiftValue = 0;
  // The extra offset applies only when the header's mirror bit is set and the cartridge has no CHR
  // data; Mmc1Write adds it to NtMirrorXor.
  m.Mapper.Mmc1MirrorOffset =
      ((cartridge.HeaderFlags & HeaderMirrorBit) != 0 && cartridge.HasChrRam()) ? 0x800 : 0;
  m.Mapper.MirrorBit = cartridge.MirrorBit;
}

// The handler is chosen before the board is touched, so an unsupported number leaves the banks and
// the installed handler as they were.
bool SelectMapper(Machine& machine, const TCartridgeInfo& cartridge) {
  const std::int32_t number = cartridge.MapperNumber;
  TMapperWrite handler = nullptr;
  switch (number) {
    case 0: handler = IgnoreMapperWrite; break;
    case 1: handler = Mmc1Write; break;
    case 2: handler = UnromWrite; break;
    case 3: handler = CnromWrite; break;
    default:
      machine.Log("* iNES mapper #" + std::to_string(number) + " not supported.");
      return false;
  }
  TCartridgeBoard& board = machine.Board;
  SetDefaultBanks(board);
  if (number == 1) ResetMmc1(board, cartridge);
  board.MapperWrite = handler;
  return true;
}

void Mmc1Write(TCartridgeBoard& m, std::uint16_t address, std::uint8_t value) {
  TMapperState& s = m.Mapper;
  // Maps $8000, $A000, $C000 and $E000 to registers 0 to 3. An address below $8000 would give a
  // negative index, so callers must not pass one.
  const int index = (address >> 13) - 4;
  // A set bit 7 drops the bits collected so far and sets control bits 2 and 3, so later writes to
  // register 3 switch 16 KiB at $8000. No bank moves at this point.
  if (value & 0x80) {
    s.Mmc1ShiftCount = 0;
    s.Mmc1ShiftValue = 0;
    s.Mmc1Registers[0] |= 0x0C;
    return;
  }
  // Bits arrive lowest first, one per write: 1, 0, 1, 0, 0 builds 5. Only the address of the fifth
  // write picks the register.
  s.Mmc1ShiftValue =
      static_cast<std::uint8_t>(s.Mmc1ShiftValue | ((value & 1) << s.Mmc1ShiftCount));
  if (++s.Mmc1ShiftCount < 5) return;

  const std::uint8_t v = s.Mmc1ShiftValue;
  s.Mmc1Registers[index] = v;
  s.Mmc1ShiftCount = 0;
  s.Mmc1ShiftValue = 0;
  const std::uint8_t control = s.Mmc1Registers[0];
  switch (index) {
    case 0: {
      const int m0 = v & 1;
      // With MirrorBit 1 and a mirror offset of 0x800, v = 3 gives 0x400 + 0x800 = 0xC00, while v
      // = 2 gives 0x800 because the offset is multiplied by bit 0.
      m.NtMirrorXor = m0 == s.MirrorBit ? 0x400 : 0x800;
      if (v & 2) m.NtMirrorXor += m0 * s.Mmc1MirrorOffset;
      break;
    }
    case 1:
      if (control & 0x10) {
        SwitchChr4K(m, 0x0000, v);
      } else {
        // An 8 KiB bank spans two 4 KiB ones, so the low bit is dropped: 5 selects bank 2.
        SwitchChr8K(m, 0x0000, static_cast<std::uint8_t>(v >> 1));
      }
      break;
    case 2:
      // In 8 KiB mode register 1 alone sets all eight pages, so this value is stored but maps
      // nothing.
      if (control & 0x10) SwitchChr4K(m, 0x1000, v);
      break;
    case 3:
      if (control & 0x08) {
        SwitchPrg16K(m, (control & 0x04) ? 0x8000 : 0xC000, v);
      } else {
        // The value counts 16 KiB banks, so halving it gives the 32 KiB bank: 7 selects bank 3.
        SwitchPrg32K(m, 0x8000, static_cast<std::uint8_t>(v >> 1));
      }
      break;
  }
}

void UnromWrite(TCartridgeBoard& m, std::uint16_t address, std::uint8_t value) {
  // Only the lower half switches; $C000-$FFFF keeps the last bank that SetDefaultBanks put there.
  if (address > 0x8000 && address < 0xFFFF) SwitchPrg16K(m, 0x8000, value);
}

void CnromWrite(TCartridgeBoard& m, std::uint16_t address, std::uint8_t value) {
  // All eight pattern pages move together. With 32 KiB of CHR there are 4 banks, so 0x13 wraps to
  // bank 3.
  if (address > 0x8000 && address < 0xFFFF) SwitchChr8K(m, 0x0000, value);
}

}  // namespace zarvex

// Where the CPU's 8 KiB pages and the picture unit's 1 KiB pattern pages find their bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace zarvex {

// A page names a memory block and the position of its first byte in it. Mask folds an address
// into the page: $1FFF for a CPU page, $7FF for work RAM (its 2 KiB repeat four times in page 0),
// $3FF for a pattern page. An empty page reads from a block of $FF bytes, so that a fetch from
// an unmapped page never leaves the machine's memories.
struct TPage {
  const std::uint8_t* Block = nullptr;
  std::uint32_t Offset = 0;
  std::uint16_t Mask = 0;

  const std::uint8_t* At(std::uint16_t address) const { return Block + Offset + (address & Mask); }
  std::uint8_t Read(std::uint16_t address) const { return *At(address); }
};

const std::uint8_t* UnmappedBlock();  // 8 KiB of $FF
bool IsEmpty(const TPage& page);

inline constexpr int CpuPageCount = 9;      // entry 8 stays empty
inline constexpr int PatternPageCount = 9;  // entry 8 is filled by the default layout, never read

class TBankTable {
 public:
  TBankTable() { EmptyAllPages(); }
  void EmptyAllPages();

  const TPage& CpuPage(int index) const { return cpuPages_[index]; }
  void SetCpuPage(int index, const TPage& page);

  // The byte a CPU page shows at address: one look-up in a table of 2 KiB slices and no mask of
  // the page's own, since every page's mask keeps a 2 KiB slice whole.
  const std::uint8_t* CpuByteAt(std::uint16_t address) const {
    return cpuSlices_[address >> 11] + (address & 0x7FF);
  }
  std::uint8_t CpuByte(std::uint16_t address) const { return *CpuByteAt(address); }

  TPage PatternPages[PatternPageCount];
  std::vector<std::uint8_t> PrgImage;
  std::vector<std::uint8_t> ChrImage;

 private:
  static constexpr int kSlicesPerPage = 4;

  TPage cpuPages_[CpuPageCount];
  const std::uint8_t* cpuSlices_[8 * kSlicesPerPage] = {};  // follows cpuPages_[0..7]
};

}  // namespace zarvex

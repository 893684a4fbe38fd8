/*
 * Maps pages to their bytes and keeps the CPU's slice table in step with them, with one shared
 * block standing in for unmapped memory.
 */
#include "machine/BankTable.h"

#include <array>
#include <cassert>

namespace zarvex {

namespace {
const std::array<std::uint8_t, 8192> kUnmapped = [] {
  std::array<std::uint8_t, 8192> bytes{};
  bytes.fill(0xFF);
  return bytes;
}();
}  // namespace

const std::uint8_t* UnmappedBlock() {
  return kUnmapped.data();
}

bool IsEmpty(const TPage& page) {
  // The block's address decides, not its content: a mapped page full of $FF is not empty.
  return page.Block == kUnmapped.data();
}

void TBankTable::EmptyAllPages() {
  for (int k = 0; k < CpuPageCount; ++k) SetCpuPage(k, TPage{UnmappedBlock(), 0, 0x1FFF});
  for (TPage& page : PatternPages) page = TPage{UnmappedBlock(), 0, 0x3FF};
}

void TBankTable::SetCpuPage(int index, const TPage& page) {
  assert((page.Mask & 0x7FF) == 0x7FF);  // a slice must not fold into itself
  cpuPages_[index] = page;
  // Entry 8 has no slices; going on would write past the table's 32 entries.
  if (index >= 8) return;
  for (int k = 0; k < kSlicesPerPage; ++k) {
    // Page 4 with k = 1 fills slice 17, which serves $8800-$8FFF.
    cpuSlices_[index * kSlicesPerPage + k] = page.At(static_cast<std::uint16_t>(k << 11));
  }
}

}  // namespace zarvex

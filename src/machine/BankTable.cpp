#include "machine/BankTable.h"

#include <array>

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
  return page.Block == kUnmapped.data();
}

void TBankTable::EmptyAllPages() {
  for (TPage& page : CpuPages) page = TPage{UnmappedBlock(), 0, 0x1FFF};
  for (TPage& page : PatternPages) page = TPage{UnmappedBlock(), 0, 0x3FF};
}

}  // namespace zarvex

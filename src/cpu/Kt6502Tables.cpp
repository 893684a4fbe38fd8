// PLACEHOLDER tables.
#include "cpu/Kt6502.h"

namespace zarvex {
const std::uint8_t CycleTable[256] = {2};
const std::uint8_t NZTable[256] = {2};
}  // namespace zarvex

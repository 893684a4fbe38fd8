// Narrowing to the 6502's byte and word: every register and address wraps modulo 256 or 65536.
#pragma once

#include <cstdint>

namespace zarvex::kt6502 {

constexpr std::uint8_t ToByte(int value) {
  return static_cast<std::uint8_t>(value);
}
constexpr std::uint16_t ToWord(int value) {
  return static_cast<std::uint16_t>(value);
}

}  // namespace zarvex::kt6502

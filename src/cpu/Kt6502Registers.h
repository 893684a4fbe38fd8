// Local copies of the registers for running a whole line, written back when the line ends. The
// compiler may keep locals in machine registers, while the fields of a TCpuState must go through
// memory around every bus write, since a byte store to the bus's memory may alias them.
#pragma once

#include <cstdint>

#include "cpu/CpuState.h"

namespace zarvex::kt6502 {

struct TLocalRegisters {
  explicit TLocalRegisters(const TCpuState& s)
      : A(s.A), P(s.P), X(s.X), Y(s.Y), S(s.S), PC(s.PC), Budget(s.Budget) {}
  void WriteBack(TCpuState& s) const {
    s.A = A;
    s.P = P;
    s.X = X;
    s.Y = Y;
    s.S = S;
    s.PC = PC;
    s.Budget = Budget;
  }

  std::uint8_t A;
  std::uint8_t P;
  std::uint8_t X;
  std::uint8_t Y;
  std::uint8_t S;
  std::uint16_t PC;
  std::int32_t Budget;
};

}  // namespace zarvex::kt6502

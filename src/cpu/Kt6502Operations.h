// Addressing modes and operations of the 6502, the pieces from which each case of
// ExecuteInstruction is written. Everything here is small enough to be inlined into the switch,
// so a case costs no call beyond its bus accesses.
#pragma once

#include <cstdint>

#include "cpu/CpuState.h"
#include "cpu/Kt6502Narrow.h"
#include "cpu/Kt6502Stack.h"
#include "cpu/Kt6502Tables.h"

namespace zarvex::kt6502 {

template <class Regs, class Bus>
class TOperations {
 public:
  TOperations(Regs& s, Bus& bus) : s_(s), bus_(bus) {}

  // --- Operand bytes and effective addresses ------------------------------------------------

  std::uint8_t Operand() {
    const std::uint8_t value = bus_.BusFetch(s_.PC);
    s_.PC = ToWord(s_.PC + 1);
    return value;
  }
  std::uint16_t OperandWord() {
    const std::uint16_t word = FetchWord(s_.PC);
    s_.PC = ToWord(s_.PC + 2);
    return word;
  }

  // Two fetches, low byte first; a bus may offer both in one access. Only operand words gain
  // from it: used for the zero-page pointers and JSR too, it measured slower.
  std::uint16_t FetchWord(std::uint16_t address) {
    if constexpr (requires { bus_.BusFetchWord(address); }) {
      return bus_.BusFetchWord(address);
    } else {
      const std::uint8_t low = bus_.BusFetch(address);
      return ToWord(bus_.BusFetch(ToWord(address + 1)) << 8 | low);
    }
  }

  std::uint16_t ZeroPage() { return Operand(); }
  std::uint16_t ZeroPageIndexed(std::uint8_t index) { return ToByte(Operand() + index); }
  std::uint16_t Absolute() { return OperandWord(); }
  std::uint16_t AbsoluteIndexed(std::uint8_t index) { return ToWord(OperandWord() + index); }
  std::uint16_t IndexedIndirect() { return ZeroPagePointer(ToByte(Operand() + s_.X)); }
  std::uint16_t IndirectIndexed() { return ToWord(ZeroPagePointer(Operand()) + s_.Y); }

  // The second pointer byte comes from z + 1 without wrapping, so z = $FF reads $0100.
  std::uint16_t ZeroPagePointer(std::uint8_t z) {
    const std::uint8_t low = bus_.BusFetch(z);
    return ToWord(bus_.BusFetch(ToWord(z + 1)) << 8 | low);
  }

  // Likewise no wrap inside the page: a pointer at $10FF takes its high byte from $1100.
  std::uint16_t IndirectJumpTarget() {
    const std::uint16_t pointer = OperandWord();
    const std::uint8_t low = bus_.BusRead(pointer);
    return ToWord(bus_.BusRead(ToWord(pointer + 1)) << 8 | low);
  }

  std::uint8_t Read(std::uint16_t address) { return bus_.BusRead(address); }
  void Write(std::uint16_t address, std::uint8_t value) { bus_.BusWrite(address, value); }

  // Read once, write the result once.
  template <std::uint8_t (TOperations::*Operation)(std::uint8_t)>
  void Modify(std::uint16_t address) {
    bus_.BusWrite(address, (this->*Operation)(bus_.BusRead(address)));
  }

  // --- Flags ---------------------------------------------------------------------------------

  // N and Z replaced, every other bit kept.
  std::uint8_t Load(std::uint8_t value) {
    s_.P = ToByte((s_.P & ~(FlagN | FlagZ)) | NZTable[value]);
    return value;
  }

  // --- Logic, compare, bit test ----------------------------------------------------------------

  void Ora(std::uint8_t value) { s_.A = Load(ToByte(s_.A | value)); }
  void And(std::uint8_t value) { s_.A = Load(ToByte(s_.A & value)); }
  void Eor(std::uint8_t value) { s_.A = Load(ToByte(s_.A ^ value)); }

  void Compare(std::uint8_t reg, std::uint8_t value) {
    const int difference = reg - value;
    s_.P = ToByte((s_.P & ~(FlagN | FlagZ | FlagC)) | (difference >= 0 ? FlagC : 0) |
                  NZTable[ToByte(difference)]);
  }

  void Bit(std::uint8_t value) {
    s_.P = ToByte((s_.P & ~(FlagN | FlagV | FlagZ)) | (value & (FlagN | FlagV)) |
                  ((s_.A & value) == 0 ? FlagZ : 0));
  }

  // --- Shifts, rotates, increments -----------------------------------------------------------

  std::uint8_t Asl(std::uint8_t value) { return Shifted(ToByte(value << 1), value >> 7); }
  std::uint8_t Lsr(std::uint8_t value) { return Shifted(ToByte(value >> 1), value & 1); }
  std::uint8_t Rol(std::uint8_t value) {
    return Shifted(ToByte(value << 1 | (s_.P & FlagC)), value >> 7);
  }
  std::uint8_t Ror(std::uint8_t value) {
    return Shifted(ToByte(value >> 1 | (s_.P & FlagC) << 7), value & 1);
  }
  std::uint8_t Inc(std::uint8_t value) { return Load(ToByte(value + 1)); }
  std::uint8_t Dec(std::uint8_t value) { return Load(ToByte(value - 1)); }

  // --- Addition and subtraction ----------------------------------------------------------------

  void Adc(std::uint8_t value) {
    if (s_.P & FlagD) {
      AdcDecimal(value);
    } else {
      const int sum = s_.A + value + (s_.P & FlagC);
      const bool overflow = ((s_.A ^ sum) & (value ^ sum) & 0x80) != 0;
      SetArithmeticResult(ToByte(sum), sum > 0xFF, overflow);
    }
  }

  void Sbc(std::uint8_t value) {
    if (s_.P & FlagD) {
      SbcDecimal(value);
    } else {
      const int difference = s_.A - value - (1 - (s_.P & FlagC));
      const bool overflow = ((s_.A ^ value) & (s_.A ^ difference) & 0x80) != 0;
      SetArithmeticResult(ToByte(difference), difference >= 0, overflow);
    }
  }

  // --- Branches ------------------------------------------------------------------------------

  // An untaken branch never reads its offset byte. Returns whether the branch went back, the
  // way into a loop.
  bool Branch(bool taken) {
    if (!taken) {
      s_.PC = ToWord(s_.PC + 1);
      return false;
    }
    const auto offset = static_cast<std::int8_t>(bus_.BusFetch(s_.PC));
    s_.PC = ToWord(s_.PC + 1 + offset);
    s_.Budget -= 1;
    return offset < 0;
  }

  bool IsSet(std::uint8_t flag) const { return (s_.P & flag) != 0; }

  // --- Stack ---------------------------------------------------------------------------------

  void Push(std::uint8_t value) { kt6502::Push(s_, bus_, value); }
  std::uint8_t Pull() { return kt6502::Pull(s_, bus_); }
  void PushWord(std::uint16_t word) { kt6502::PushWord(s_, bus_, word); }
  std::uint16_t PullWord() { return kt6502::PullWord(s_, bus_); }

 private:
  std::uint8_t Shifted(std::uint8_t result, int carry) {
    s_.P = ToByte((s_.P & ~(FlagN | FlagZ | FlagC)) | carry | NZTable[result]);
    return result;
  }

  void SetArithmeticResult(std::uint8_t result, bool carry, bool overflow) {
    s_.A = result;
    s_.P = ToByte((s_.P & ~(FlagN | FlagV | FlagZ | FlagC)) | (overflow ? FlagV : 0) |
                  (carry ? FlagC : 0) | NZTable[result]);
  }

  // Digit by digit in 8-bit arithmetic; only A and C change, N, V and Z keep their values.
  void AdcDecimal(std::uint8_t value) {
    std::uint8_t low = ToByte((s_.A & 0x0F) + (value & 0x0F) + (s_.P & FlagC));
    std::uint8_t high = ToByte((s_.A >> 4) + (value >> 4));
    if (low > 9) {
      low = ToByte(low + 6);
      high = ToByte(high + 1);
    }
    if (high > 9) high = ToByte(high + 6);
    s_.A = ToByte(high << 4 | (low & 0x0F));
    SetCarry(high > 15);
  }

  void SbcDecimal(std::uint8_t value) {
    std::uint8_t low = ToByte((s_.A & 0x0F) - (value & 0x0F) - (1 - (s_.P & FlagC)));
    if (low & 0x10) low = ToByte(low - 6);
    const int borrow = (low & 0x10) ? 1 : 0;
    std::uint8_t high = ToByte((s_.A >> 4) - (value >> 4) - borrow);
    if (high & 0x10) high = ToByte(high - 6);
    s_.A = ToByte(high << 4 | (low & 0x0F));
    SetCarry(high <= 15);
  }

  void SetCarry(bool carry) { s_.P = ToByte((s_.P & ~FlagC) | (carry ? FlagC : 0)); }

  Regs& s_;
  Bus& bus_;
};

}  // namespace zarvex::kt6502

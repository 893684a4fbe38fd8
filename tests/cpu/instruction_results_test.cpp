// What single instructions leave in the registers, the flags and memory: a table of cases for
// the flag rules, and sweeps of ADC and SBC over all operands against plain integer arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/CpuTestBuses.h"
#include "cpu/Kt6502.h"
#include "cpu/NamedCases.h"

namespace zarvex::test {
namespace {

constexpr std::uint16_t kStart = 0x0400;

struct TRegisters {
  std::uint8_t A, X, Y, S, P;
  bool operator==(const TRegisters&) const = default;
};

void PrintTo(const TRegisters& r, std::ostream* out) {
  *out << std::hex << "A=" << int(r.A) << " X=" << int(r.X) << " Y=" << int(r.Y)
       << " S=" << int(r.S) << " P=" << int(r.P) << std::dec;
}

TRegisters RegistersOf(const TCpuState& s) {
  return {s.A, s.X, s.Y, s.S, s.P};
}

struct TResultCase {
  const char* Name;
  std::vector<std::uint8_t> Program;  // at kStart
  std::uint16_t Cell;                 // the one memory byte the instruction may use
  TRegisters In;
  std::uint8_t CellIn;
  TRegisters Out;
  std::uint8_t CellOut;
};

void PrintTo(const TResultCase& c, std::ostream* out) {
  *out << c.Name;
}

class CpuInstructionResult : public testing::TestWithParam<TResultCase> {};

TEST_P(CpuInstructionResult, LeavesRegistersFlagsAndMemory) {
  const TResultCase& c = GetParam();
  TScriptedBus bus;
  for (std::size_t i = 0; i < c.Program.size(); ++i) bus.Memory[kStart + i] = c.Program[i];
  bus.Memory[c.Cell] = c.CellIn;
  TCpuState s;
  s.A = c.In.A;
  s.X = c.In.X;
  s.Y = c.In.Y;
  s.S = c.In.S;
  s.P = c.In.P;
  s.PC = kStart;

  ExecuteInstruction(s, bus);

  EXPECT_EQ(RegistersOf(s), c.Out);
  EXPECT_EQ(bus.Memory[c.Cell], c.CellOut);
  EXPECT_EQ(s.PC, kStart + c.Program.size());
}

constexpr std::uint16_t kZp = 0x0010;
constexpr std::uint16_t kStackTop = 0x01FF;

// clang-format off
const TResultCase kCases[] = {
  // Binary ADC and SBC: P := (P AND $3C) OR V OR C OR N/Z.
  {"AdcOverflowsIntoNegative",   {0x69, 0x50}, kZp, {0x50, 0, 0, 0xFF, 0x20}, 0, {0xA0, 0, 0, 0xFF, 0xE0}, 0},
  {"AdcCarriesOutToZero",        {0x69, 0x01}, kZp, {0xFF, 0, 0, 0xFF, 0x20}, 0, {0x00, 0, 0, 0xFF, 0x23}, 0},
  {"AdcAddsCarryAndClearsV",     {0x69, 0x01}, kZp, {0x01, 0, 0, 0xFF, 0x65}, 0, {0x03, 0, 0, 0xFF, 0x24}, 0},
  {"SbcOverflows",               {0xE9, 0xB0}, kZp, {0x50, 0, 0, 0xFF, 0x21}, 0, {0xA0, 0, 0, 0xFF, 0xE0}, 0},
  {"SbcBorrowsWithCarryClear",   {0xE9, 0x01}, kZp, {0x05, 0, 0, 0xFF, 0x20}, 0, {0x03, 0, 0, 0xFF, 0x21}, 0},
  {"SbcToZero",                  {0xE9, 0x05}, kZp, {0x05, 0, 0, 0xFF, 0x21}, 0, {0x00, 0, 0, 0xFF, 0x23}, 0},
  // Decimal ADC and SBC change A and C only.
  {"DecimalAdcCarriesADigit",    {0x69, 0x08}, kZp, {0x08, 0, 0, 0xFF, 0x28}, 0, {0x16, 0, 0, 0xFF, 0x28}, 0},
  {"DecimalAdcWrapsPast99",      {0x69, 0x01}, kZp, {0x99, 0, 0, 0xFF, 0x28}, 0, {0x00, 0, 0, 0xFF, 0x29}, 0},
  {"DecimalAdcKeepsNVZ",         {0x69, 0x01}, kZp, {0x99, 0, 0, 0xFF, 0xEA}, 0, {0x00, 0, 0, 0xFF, 0xEB}, 0},
  {"DecimalAdcOfAnInvalidDigit", {0x69, 0x01}, kZp, {0x0F, 0, 0, 0xFF, 0x28}, 0, {0x16, 0, 0, 0xFF, 0x28}, 0},
  {"DecimalSbcBorrowsADigit",    {0xE9, 0x01}, kZp, {0x10, 0, 0, 0xFF, 0x29}, 0, {0x09, 0, 0, 0xFF, 0x29}, 0},
  {"DecimalSbcWrapsBelowZero",   {0xE9, 0x01}, kZp, {0x00, 0, 0, 0xFF, 0x29}, 0, {0x99, 0, 0, 0xFF, 0x28}, 0},
  {"DecimalSbcKeepsNVZ",         {0xE9, 0x01}, kZp, {0x00, 0, 0, 0xFF, 0xEB}, 0, {0x99, 0, 0, 0xFF, 0xEA}, 0},
  // Compares: C when register >= value, N and Z from the difference, V kept.
  {"CmpLessSetsNClearsC",        {0xC9, 0x20}, kZp, {0x10, 0, 0, 0xFF, 0x21}, 0, {0x10, 0, 0, 0xFF, 0xA0}, 0},
  {"CmpEqualSetsZAndC",          {0xC9, 0x20}, kZp, {0x20, 0, 0, 0xFF, 0xA0}, 0, {0x20, 0, 0, 0xFF, 0x23}, 0},
  {"CmpGreaterSetsC",            {0xC9, 0x10}, kZp, {0x20, 0, 0, 0xFF, 0x22}, 0, {0x20, 0, 0, 0xFF, 0x21}, 0},
  {"CmpKeepsV",                  {0xC9, 0x01}, kZp, {0x00, 0, 0, 0xFF, 0x61}, 0, {0x00, 0, 0, 0xFF, 0xE0}, 0},
  {"CpxComparesX",               {0xE0, 0x20}, kZp, {0x00, 0x20, 0, 0xFF, 0x20}, 0, {0x00, 0x20, 0, 0xFF, 0x23}, 0},
  {"CpyComparesY",               {0xC0, 0x30}, kZp, {0x00, 0, 0x20, 0xFF, 0x21}, 0, {0x00, 0, 0x20, 0xFF, 0xA0}, 0},
  // BIT: N and V from the operand, Z from A AND operand, A kept.
  {"BitCopiesNVAndSetsZ",        {0x24, 0x10}, kZp, {0x00, 0, 0, 0xFF, 0x20}, 0xC0, {0x00, 0, 0, 0xFF, 0xE2}, 0xC0},
  {"BitClearsNVZKeepsC",         {0x2C, 0x10, 0x00}, kZp, {0xFF, 0, 0, 0xFF, 0xE3}, 0x01, {0xFF, 0, 0, 0xFF, 0x21}, 0x01},
  // Shifts and rotates: C from the bit shifted out, N and Z from the result, V kept.
  {"AslShiftsBit7IntoC",         {0x0A}, kZp, {0x81, 0, 0, 0xFF, 0x20}, 0, {0x02, 0, 0, 0xFF, 0x21}, 0},
  {"AslSetsN",                   {0x0A}, kZp, {0x40, 0, 0, 0xFF, 0x61}, 0, {0x80, 0, 0, 0xFF, 0xE0}, 0},
  {"LsrOfOneGivesZeroAndC",      {0x4A}, kZp, {0x01, 0, 0, 0xFF, 0xA0}, 0, {0x00, 0, 0, 0xFF, 0x23}, 0},
  {"RolTakesCIntoBit0",          {0x2A}, kZp, {0x40, 0, 0, 0xFF, 0x21}, 0, {0x81, 0, 0, 0xFF, 0xA0}, 0},
  {"RolToZero",                  {0x2A}, kZp, {0x80, 0, 0, 0xFF, 0x20}, 0, {0x00, 0, 0, 0xFF, 0x23}, 0},
  {"RorTakesCIntoBit7",          {0x6A}, kZp, {0x01, 0, 0, 0xFF, 0x21}, 0, {0x80, 0, 0, 0xFF, 0xA1}, 0},
  {"RorKeepsV",                  {0x6A}, kZp, {0x02, 0, 0, 0xFF, 0x60}, 0, {0x01, 0, 0, 0xFF, 0x60}, 0},
  {"RorOfMemoryKeepsA",          {0x66, 0x10}, kZp, {0x55, 0, 0, 0xFF, 0x21}, 0x01, {0x55, 0, 0, 0xFF, 0xA1}, 0x80},
  {"IncWrapsToZero",             {0xE6, 0x10}, kZp, {0, 0, 0, 0xFF, 0xA0}, 0xFF, {0, 0, 0, 0xFF, 0x22}, 0x00},
  {"DecWrapsToFF",               {0xC6, 0x10}, kZp, {0, 0, 0, 0xFF, 0x22}, 0x00, {0, 0, 0, 0xFF, 0xA0}, 0xFF},
  {"DexWrapsToFF",               {0xCA}, kZp, {0, 0x00, 0, 0xFF, 0x22}, 0, {0, 0xFF, 0, 0xFF, 0xA0}, 0},
  // Transfers.
  {"TsxSetsN",                   {0xBA}, kZp, {0, 0, 0, 0x80, 0x20}, 0, {0, 0x80, 0, 0x80, 0xA0}, 0},
  {"TsxSetsZ",                   {0xBA}, kZp, {0, 0x11, 0, 0x00, 0x20}, 0, {0, 0x00, 0, 0x00, 0x22}, 0},
  {"TxsChangesNoFlag",           {0x9A}, kZp, {0, 0x00, 0, 0xFF, 0xA0}, 0, {0, 0x00, 0, 0x00, 0xA0}, 0},
  // Stack: PLP forces bit 5 only, PHP pushes P as it is.
  {"PlpOf00LeavesBit5",          {0x28}, kStackTop, {0, 0, 0, 0xFE, 0xFF}, 0x00, {0, 0, 0, 0xFF, 0x20}, 0x00},
  {"PlpOfFFKeepsB",              {0x28}, kStackTop, {0, 0, 0, 0xFE, 0x20}, 0xFF, {0, 0, 0, 0xFF, 0xFF}, 0xFF},
  {"PhpPushesBAsItIs",           {0x08}, kStackTop, {0, 0, 0, 0xFF, 0xFF}, 0x00, {0, 0, 0, 0xFE, 0xFF}, 0xFF},
  {"PhpAfterResetPushes22",      {0x08}, kStackTop, {0, 0, 0, 0xFF, 0x22}, 0x00, {0, 0, 0, 0xFE, 0x22}, 0x22},
  {"PlaSetsN",                   {0x68}, kStackTop, {0, 0, 0, 0xFE, 0x22}, 0x80, {0x80, 0, 0, 0xFF, 0xA0}, 0x80},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CpuInstructionResult, testing::ValuesIn(kCases), TCaseName());

// Runs one immediate-mode ADC or SBC and returns the state it leaves.
TCpuState RunImmediate(TScriptedBus& bus, std::uint8_t opcode, std::uint8_t a, std::uint8_t value,
                       std::uint8_t p) {
  bus.Poke(kStart, {opcode, value});
  TCpuState s;
  s.A = a;
  s.P = p;
  s.PC = kStart;
  ExecuteInstruction(s, bus);
  return s;
}

// The flags kept by binary ADC and SBC (I and bit 5 here) must come through untouched.
TEST(CpuArithmetic, BinaryAdcAndSbcMatchUnsignedAndSignedArithmetic) {
  TScriptedBus bus;
  for (int a = 0; a < 256; ++a) {
    for (int value = 0; value < 256; ++value) {
      for (int carry = 0; carry < 2; ++carry) {
        const auto p = static_cast<std::uint8_t>(FlagU | FlagI | carry);
        const int sa = static_cast<std::int8_t>(a);
        const int sv = static_cast<std::int8_t>(value);

        const int sum = a + value + carry;
        const int signedSum = sa + sv + carry;
        const TCpuState adc = RunImmediate(bus, 0x69, std::uint8_t(a), std::uint8_t(value), p);
        const int adcExpected = FlagU | FlagI | (sum > 255 ? FlagC : 0) |
                                (signedSum < -128 || signedSum > 127 ? FlagV : 0) |
                                ((sum & 0xFF) == 0 ? FlagZ : 0) | (sum & 0x80 ? FlagN : 0);
        ASSERT_EQ(adc.A, sum & 0xFF) << a << " + " << value << " + " << carry;
        ASSERT_EQ(adc.P, adcExpected) << a << " + " << value << " + " << carry;

        const int difference = a - value - (1 - carry);
        const int signedDifference = sa - sv - (1 - carry);
        const TCpuState sbc = RunImmediate(bus, 0xE9, std::uint8_t(a), std::uint8_t(value), p);
        const int sbcExpected = FlagU | FlagI | (difference >= 0 ? FlagC : 0) |
                                (signedDifference < -128 || signedDifference > 127 ? FlagV : 0) |
                                ((difference & 0xFF) == 0 ? FlagZ : 0) |
                                (difference & 0x80 ? FlagN : 0);
        ASSERT_EQ(sbc.A, difference & 0xFF) << a << " - " << value << " with C=" << carry;
        ASSERT_EQ(sbc.P, sbcExpected) << a << " - " << value << " with C=" << carry;
      }
    }
  }
}

std::uint8_t Bcd(int n) {
  return static_cast<std::uint8_t>((n / 10) << 4 | n % 10);
}

// With D set, valid decimal operands give the decimal result modulo 100; only A and C change,
// whichever of N, V and Z were set before.
TEST(CpuArithmetic, DecimalAdcAndSbcGiveDecimalResults) {
  TScriptedBus bus;
  for (const int kept : {FlagU | FlagD, FlagU | FlagD | FlagN | FlagV | FlagZ}) {
    for (int a = 0; a < 100; ++a) {
      for (int value = 0; value < 100; ++value) {
        for (int carry = 0; carry < 2; ++carry) {
          const auto p = static_cast<std::uint8_t>(kept | carry);

          const int sum = a + value + carry;
          const TCpuState adc = RunImmediate(bus, 0x69, Bcd(a), Bcd(value), p);
          ASSERT_EQ(adc.A, Bcd(sum % 100)) << a << " + " << value << " + " << carry;
          ASSERT_EQ(adc.P, kept | (sum >= 100 ? FlagC : 0)) << a << " + " << value;

          const int difference = a - value - (1 - carry);
          const TCpuState sbc = RunImmediate(bus, 0xE9, Bcd(a), Bcd(value), p);
          ASSERT_EQ(sbc.A, Bcd((difference + 100) % 100)) << a << " - " << value;
          ASSERT_EQ(sbc.P, kept | (difference >= 0 ? FlagC : 0)) << a << " - " << value;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zarvex::test

// Reset, interrupt entry, and the round trips through the stack: BRK/RTI and JSR/RTS.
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

TEST(CpuReset, ClearsRegistersAndLoadsTheResetVectorLowByteFirst) {
  TRecordingBus bus;
  bus.PokeWord(0xFFFC, 0x1234);
  TCpuState s;
  s.A = 1;
  s.X = 2;
  s.Y = 3;
  s.P = 0xFF;
  s.S = 0x10;
  s.Budget = -50;

  CpuReset(s, bus);

  EXPECT_EQ(s.A, 0);
  EXPECT_EQ(s.X, 0);
  EXPECT_EQ(s.Y, 0);
  EXPECT_EQ(s.P, 0x22);
  EXPECT_EQ(s.S, 0xFF);
  EXPECT_EQ(s.PC, 0x1234);
  EXPECT_EQ(s.Budget, 115);
  EXPECT_EQ(bus.Log, (std::vector<TAccess>{Read(0xFFFC, 0x34), Read(0xFFFD, 0x12)}));
}

struct TInterruptCase {
  const char* Name;
  TInterruptKind Kind;
  std::uint8_t PBefore;
  bool Taken;
  std::uint8_t Pushed;  // the status byte on the stack
  std::uint8_t PAfter;
};

void PrintTo(const TInterruptCase& c, std::ostream* out) {
  *out << c.Name;
}

class CpuInterruptEntry : public testing::TestWithParam<TInterruptCase> {};

TEST_P(CpuInterruptEntry, EntersOrChangesNothing) {
  const TInterruptCase& c = GetParam();
  TRecordingBus bus;
  bus.PokeWord(0xFFFA, 0x9000);
  bus.PokeWord(0xFFFE, 0xA000);
  TCpuState s;
  s.A = 0x11;
  s.P = c.PBefore;
  s.S = 0xFF;
  s.PC = 0x8123;
  s.Budget = 20;
  const TCpuState before = s;

  CpuInterrupt(s, bus, c.Kind);

  if (!c.Taken) {
    EXPECT_TRUE(bus.Log.empty());
    EXPECT_EQ(s.P, before.P);
    EXPECT_EQ(s.S, before.S);
    EXPECT_EQ(s.PC, before.PC);
    EXPECT_EQ(s.Budget, before.Budget);
    return;
  }
  const std::uint16_t vector = c.Kind == ikNMI ? 0xFFFA : 0xFFFE;
  EXPECT_EQ(bus.Log,
            (std::vector<TAccess>{Write(0x01FF, 0x81), Write(0x01FE, 0x23), Write(0x01FD, c.Pushed),
                                  Read(vector, 0x00),
                                  Read(std::uint16_t(vector + 1), c.Kind == ikNMI ? 0x90 : 0xA0)}));
  EXPECT_EQ(s.P, c.PAfter);
  EXPECT_EQ(s.S, 0xFC);
  EXPECT_EQ(s.PC, c.Kind == ikNMI ? 0x9000 : 0xA000);
  EXPECT_EQ(s.Budget, 13);
  EXPECT_EQ(s.A, before.A);
}

// clang-format off
const TInterruptCase kInterrupts[] = {
  {"NmiWithIClearLeavesIClear",     ikNMI, 0x22, true,  0x22, 0x22},
  {"NmiWithISetLeavesISet",         ikNMI, 0x26, true,  0x26, 0x26},
  {"NmiPushesBClearAndClearsD",     ikNMI, 0x3A, true,  0x2A, 0x32},
  {"NmiPushesBit5AsItIs",           ikNMI, 0x02, true,  0x02, 0x02},
  {"IrqWithIClearSetsIAndClearsD",  ikIRQ, 0x2B, true,  0x2B, 0x27},
  {"IrqWithISetIsDropped",          ikIRQ, 0x24, false, 0,    0},
  {"NoneIsNoInterrupt",             ikNone, 0x20, false, 0,   0},
  {"StopIsNoInterrupt",             ikStop, 0x20, false, 0,   0},
  {"FourIsNoInterrupt",             4,     0x20, false, 0,    0},
  {"FFIsNoInterrupt",               0xFF,  0x20, false, 0,    0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CpuInterruptEntry, testing::ValuesIn(kInterrupts), TCaseName());

TEST(CpuInterruptStack, StackWrapsInsidePageOneAndBudgetMayGoNegative) {
  TRecordingBus bus;
  TCpuState s;
  s.P = 0x20;
  s.S = 0x01;
  s.PC = 0x8123;
  s.Budget = 3;

  CpuInterrupt(s, bus, ikNMI);

  EXPECT_EQ(bus.Log[0], Write(0x0101, 0x81));
  EXPECT_EQ(bus.Log[1], Write(0x0100, 0x23));
  EXPECT_EQ(bus.Log[2], Write(0x01FF, 0x20));
  EXPECT_EQ(s.S, 0xFE);
  EXPECT_EQ(s.Budget, -4);
}

TEST(CpuBrkAndRti, BrkSkipsOneByteAndRtiReturnsPastIt) {
  TScriptedBus bus;
  bus.Poke(0x8000, {0x00, 0xEE});  // the byte after BRK is skipped
  bus.PokeWord(0xFFFE, 0xA000);
  bus.Poke(0xA000, {0x40});
  TCpuState s;
  s.P = 0x2F;  // I set: BRK is not refused; D set: cleared on entry
  s.S = 0xFF;
  s.PC = 0x8000;
  s.Budget = 50;

  ExecuteInstruction(s, bus);
  EXPECT_EQ(s.PC, 0xA000);
  EXPECT_EQ(s.P, 0x27);
  EXPECT_EQ(s.Budget, 43);
  EXPECT_EQ(bus.Memory[0x01FF], 0x80);
  EXPECT_EQ(bus.Memory[0x01FE], 0x02);
  EXPECT_EQ(bus.Memory[0x01FD], 0x3F);  // B set in the pushed copy only

  ExecuteInstruction(s, bus);
  EXPECT_EQ(s.PC, 0x8002);
  EXPECT_EQ(s.P, 0x3F);  // RTI loads B as it was pushed
  EXPECT_EQ(s.S, 0xFF);
}

TEST(CpuBrkAndRti, RtiAfterAnInterruptResumesAtThePushedPc) {
  TScriptedBus bus;
  bus.PokeWord(0xFFFA, 0x9000);
  bus.Poke(0x9000, {0x40});
  TCpuState s;
  s.P = 0xC3;  // bit 5 clear: RTI forces it on
  s.S = 0xFF;
  s.PC = 0x8123;

  CpuInterrupt(s, bus, ikNMI);
  ExecuteInstruction(s, bus);

  EXPECT_EQ(s.PC, 0x8123);
  EXPECT_EQ(s.P, 0xE3);
  EXPECT_EQ(s.S, 0xFF);
}

TEST(CpuJsrAndRts, JsrPushesItsLastByteAndRtsResumesAfterIt) {
  TScriptedBus bus;
  bus.Poke(0x8000, {0x20, 0x00, 0x90});
  bus.Poke(0x9000, {0x60});
  TCpuState s;
  s.S = 0xFF;
  s.PC = 0x8000;
  s.Budget = 50;

  ExecuteInstruction(s, bus);
  EXPECT_EQ(s.PC, 0x9000);
  EXPECT_EQ(s.S, 0xFD);
  EXPECT_EQ(bus.Memory[0x01FF], 0x80);
  EXPECT_EQ(bus.Memory[0x01FE], 0x02);

  ExecuteInstruction(s, bus);
  EXPECT_EQ(s.PC, 0x8003);
  EXPECT_EQ(s.S, 0xFF);
  EXPECT_EQ(s.Budget, 50 - 6 - 6);
}

TEST(CpuJsrAndRts, CallAcrossTheStackWrap) {
  TScriptedBus bus;
  bus.Poke(0x8000, {0x20, 0x00, 0x90});
  bus.Poke(0x9000, {0x60});
  TCpuState s;
  s.S = 0x00;
  s.PC = 0x8000;

  ExecuteInstruction(s, bus);
  EXPECT_EQ(bus.Memory[0x0100], 0x80);
  EXPECT_EQ(bus.Memory[0x01FF], 0x02);
  EXPECT_EQ(s.S, 0xFE);

  ExecuteInstruction(s, bus);
  EXPECT_EQ(s.PC, 0x8003);
  EXPECT_EQ(s.S, 0x00);
}

struct TBranchCase {
  const char* Name;
  std::uint8_t Opcode;
  std::uint8_t P;
  std::uint8_t Offset;
  std::uint16_t PcAfter;
  int Cost;
};

void PrintTo(const TBranchCase& c, std::ostream* out) {
  *out << c.Name;
}

class CpuBranch : public testing::TestWithParam<TBranchCase> {};

TEST_P(CpuBranch, LandsAndCosts) {
  const TBranchCase& c = GetParam();
  TScriptedBus bus;
  bus.Poke(0x80F0, {c.Opcode, c.Offset});
  TCpuState s;
  s.P = c.P;
  s.PC = 0x80F0;
  s.Budget = 10;

  ExecuteInstruction(s, bus);

  EXPECT_EQ(s.PC, c.PcAfter);
  EXPECT_EQ(s.Budget, 10 - c.Cost);
}

// clang-format off
const TBranchCase kBranches[] = {
  {"BplTakenOnNClear",            0x10, 0x20, 0x05, 0x80F7, 3},
  {"BplNotTakenOnNSet",           0x10, 0xA0, 0x05, 0x80F2, 2},
  {"BmiTakenOnNSet",              0x30, 0xA0, 0x05, 0x80F7, 3},
  {"BvcNotTakenOnVSet",           0x50, 0x60, 0x05, 0x80F2, 2},
  {"BvsTakenOnVSet",              0x70, 0x60, 0x05, 0x80F7, 3},
  {"BccTakenOnCClear",            0x90, 0x20, 0x05, 0x80F7, 3},
  {"BcsNotTakenOnCClear",         0xB0, 0x20, 0x05, 0x80F2, 2},
  {"BneNotTakenOnZSet",           0xD0, 0x22, 0x05, 0x80F2, 2},
  {"BeqTakenOnZSet",              0xF0, 0x22, 0x05, 0x80F7, 3},
  {"TakenBackwardsToItself",      0xD0, 0x20, 0xFE, 0x80F0, 3},
  {"TakenAcrossAPageCostsNoMore", 0xD0, 0x20, 0x20, 0x8112, 3},
  {"TakenBackwardsAcrossAPage",   0xD0, 0x20, 0x80, 0x8072, 3},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CpuBranch, testing::ValuesIn(kBranches), TCaseName());

}  // namespace
}  // namespace zarvex::test

// All 256 opcodes at once: the cost each one charges, how far it moves PC, and that an opcode
// without an operation touches nothing but its own byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/CpuTestBuses.h"
#include "cpu/Kt6502.h"

namespace zarvex::test {
namespace {

// clang-format off
constexpr std::uint8_t kCycles[16][16] = {
  {7, 6, 2, 8, 3, 3, 5, 5, 3, 2, 2, 2, 4, 4, 6, 6},
  {2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 5, 5, 7, 7},
  {6, 6, 2, 8, 3, 3, 5, 5, 4, 2, 2, 2, 4, 4, 6, 6},
  {2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 5, 5, 7, 7},
  {6, 6, 2, 8, 3, 3, 5, 5, 3, 2, 2, 2, 3, 4, 6, 6},
  {2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 5, 5, 7, 7},
  {6, 6, 2, 8, 3, 3, 5, 5, 4, 2, 2, 2, 5, 4, 6, 6},
  {2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 5, 5, 7, 7},
  {2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4},
  {2, 6, 2, 6, 4, 4, 4, 4, 2, 5, 2, 5, 5, 5, 5, 5},
  {2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4},
  {2, 5, 2, 5, 4, 4, 4, 4, 2, 4, 2, 5, 4, 4, 4, 4},
  {2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6},
  {2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 5, 5, 7, 7},
  {2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6},
  {2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 5, 5, 7, 7},
};

// Instruction length in bytes. '.': no operation (one byte, changes nothing but PC and budget);
// 'j': moves PC elsewhere (branches, jumps, calls, returns; covered by their own tests).
constexpr const char* kLength[16] = {
  // 0123456789ABCDEF
    "j2...22.121..33.",  // 0x
    "j2...22.13...33.",  // 1x
    "j2..222.121.333.",  // 2x
    "j2...22.13...33.",  // 3x
    "j2...22.121.j33.",  // 4x
    "j2...22.13...33.",  // 5x
    "j2...22.121.j33.",  // 6x
    "j2...22.13...33.",  // 7x
    ".2..222.1.1.333.",  // 8x
    "j2..222.131..3..",  // 9x
    "222.222.121.333.",  // Ax
    "j2..222.131.333.",  // Bx
    "22..222.121.333.",  // Cx
    "j2...22.13...33.",  // Dx
    "22..222.12..333.",  // Ex
    "j2...22.13...33.",  // Fx
};
// clang-format on

bool IsBranch(int opcode) {
  return (opcode & 0x1F) == 0x10;
}

TEST(CpuOpcodeTable, CycleTableMatchesTheDocumentedCosts) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    EXPECT_EQ(CycleTable[opcode], kCycles[opcode >> 4][opcode & 15]) << "opcode " << opcode;
  }
}

TEST(CpuOpcodeTable, EveryOpcodeChargesItsCostAndHasItsLength) {
  constexpr std::uint16_t kStart = 0x0400;
  for (int opcode = 0; opcode < 256; ++opcode) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << opcode);
    const char length = kLength[opcode >> 4][opcode & 15];

    TRecordingBus bus;
    bus.Poke(kStart, {static_cast<std::uint8_t>(opcode), 0x10, 0x02});
    TCpuState before;
    before.A = 0x5A;
    before.X = 0x01;
    before.Y = 0x02;
    before.S = 0xF0;
    before.P = FlagU | FlagN;
    before.PC = kStart;
    before.Budget = 100;
    TCpuState s = before;

    ExecuteInstruction(s, bus);

    const bool takenBranch = IsBranch(opcode) && s.PC != kStart + 2;
    EXPECT_EQ(s.Budget, before.Budget - kCycles[opcode >> 4][opcode & 15] - takenBranch);
    if (length == 'j') continue;
    EXPECT_EQ(s.PC, kStart + (length == '.' ? 1 : length - '0'));
    if (length == '.') {
      EXPECT_EQ(bus.Log, (std::vector<TAccess>{Fetch(kStart, std::uint8_t(opcode))}));
      EXPECT_EQ(s.A, before.A);
      EXPECT_EQ(s.X, before.X);
      EXPECT_EQ(s.Y, before.Y);
      EXPECT_EQ(s.S, before.S);
      EXPECT_EQ(s.P, before.P);
    }
  }
}

}  // namespace
}  // namespace zarvex::test

// The run loop's line interpreter keeps the registers in locals and fetches through the machine's
// shortcuts; the single step works on the state in place and is the one the instruction tests
// pin down. Every opcode, from random registers and memories, at random places and at the edges
// of the bank table's slices, must leave both machines the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "cpu/Kt6502.h"
#include "machine/Machine.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

struct TMachineUnderTest {
  explicit TMachineUnderTest(const std::vector<std::uint8_t>& prg) : Prg(prg) {
    M.Host.Log = &Log;
    M.Board.Banks.SetCpuPage(0, TPage{M.WorkRam, 0, 0x7FF});
    M.Board.Banks.SetCpuPage(3, TPage{M.BatteryRam, 0, 0x1FFF});
    for (int page = 4; page < 8; ++page) {
      M.Board.Banks.SetCpuPage(
          page, TPage{Prg.data(), static_cast<std::uint32_t>(page - 4) * 0x2000, 0x1FFF});
    }
  }
  std::vector<std::uint8_t> Prg;
  Machine M;
  test::TLogRecorder Log;
};

void ExpectSameMachines(const TMachineUnderTest& stepped, const TMachineUnderTest& lined,
                        unsigned opcode, std::uint16_t pc) {
  const TCpuState& a = stepped.M.Cpu;
  const TCpuState& b = lined.M.Cpu;
  SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << opcode << " at $" << pc);
  EXPECT_EQ(a.A, b.A);
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, b.Y);
  EXPECT_EQ(a.S, b.S);
  EXPECT_EQ(a.P, b.P);
  EXPECT_EQ(a.PC, b.PC);
  EXPECT_EQ(a.Budget, b.Budget);
  EXPECT_EQ(0, std::memcmp(stepped.M.WorkRam, lined.M.WorkRam, sizeof stepped.M.WorkRam));
  EXPECT_EQ(0, std::memcmp(stepped.M.BatteryRam, lined.M.BatteryRam, sizeof stepped.M.BatteryRam));
  EXPECT_EQ(0,
            std::memcmp(stepped.M.VideoMemory, lined.M.VideoMemory, sizeof stepped.M.VideoMemory));
  EXPECT_EQ(stepped.M.PpuStatus, lined.M.PpuStatus);
  EXPECT_EQ(stepped.M.VramAddress, lined.M.VramAddress);
  EXPECT_EQ(stepped.Log.Lines, lined.Log.Lines);
}

TEST(LineInterpreter, EveryOpcodeMatchesTheSingleStep) {
  std::mt19937 random(20261222);
  auto byte = [&random] { return static_cast<std::uint8_t>(random()); };
  // Work RAM, ROM, and the last bytes of a slice, where an operand runs into the next one.
  const std::uint16_t edges[] = {0x07FE, 0x07FF, 0x87FD, 0x87FE, 0x87FF, 0xBFFF, 0xFFFE, 0xFFFF};

  for (unsigned opcode = 0; opcode < 256; ++opcode) {
    for (int trial = 0; trial < 16; ++trial) {
      std::vector<std::uint8_t> prg(0x8000);
      for (auto& b : prg) b = byte();
      auto stepped = std::make_unique<TMachineUnderTest>(prg);
      for (auto& b : stepped->M.WorkRam) b = byte();
      for (auto& b : stepped->M.BatteryRam) b = byte();

      std::uint16_t pc = 0;
      if (trial < 8) {
        pc = edges[trial];
      } else {
        pc = static_cast<std::uint16_t>(trial % 2 ? 0x8000 | (random() & 0x7FFF)
                                                  : random() & 0x07FF);
      }
      // The instruction and its operands, wherever they land.
      for (int k = 0; k < 3; ++k) {
        const auto at = static_cast<std::uint16_t>(pc + k);
        const std::uint8_t value = k == 0 ? static_cast<std::uint8_t>(opcode) : byte();
        if (at < 0x2000) {
          stepped->M.WorkRam[at & 0x7FF] = value;
        } else if (at >= 0x8000) {
          stepped->Prg[at - 0x8000] = value;
        }
      }
      TCpuState& cpu = stepped->M.Cpu;
      cpu.A = byte();
      cpu.X = byte();
      cpu.Y = byte();
      cpu.S = byte();
      cpu.P = static_cast<std::uint8_t>(byte() | FlagU);
      cpu.PC = pc;
      cpu.Budget = 1;  // one instruction ends the line

      auto lined = std::make_unique<TMachineUnderTest>(stepped->Prg);
      std::memcpy(lined->M.WorkRam, stepped->M.WorkRam, sizeof lined->M.WorkRam);
      std::memcpy(lined->M.BatteryRam, stepped->M.BatteryRam, sizeof lined->M.BatteryRam);
      lined->M.Cpu = cpu;

      ExecuteInstruction(stepped->M.Cpu, stepped->M);
      kt6502::InterpretLine(lined->M.Cpu, lined->M);
      ExpectSameMachines(*stepped, *lined, opcode, pc);
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace zarvex

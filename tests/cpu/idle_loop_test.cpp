// The run loop's fast-forward of idle loops: which loops it skips, that a skipped run ends in the
// state and on the instruction boundary of the stepped one, and that a loop whose reads have an
// effect, or which changes anything, is always stepped.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "cpu/IdleLoopBus.h"
#include "cpu/Kt6502.h"
#include "cpu/Kt6502IdleLoops.h"
#include "cpu/NamedCases.h"

namespace zarvex::test {
namespace {

using kt6502::PlanIdleSkip;
using kt6502::TIdleSkip;

// The run loop's own rule applied instruction by instruction, remembering every loop start
// passed with budget left; the skip stops at the last one before the first loud line end.
TIdleSkip SteppedSkip(const std::vector<std::uint8_t>& costs, std::int32_t budget,
                      std::int32_t cyclesPerLine, std::int32_t quietLines) {
  TIdleSkip last{0, budget, 0};
  std::int32_t lines = 0;
  for (std::int32_t i = 0;;) {
    budget -= costs[static_cast<std::size_t>(i) % costs.size()];
    ++i;
    if (budget <= 0) {
      if (lines == quietLines) return last;
      ++lines;
      budget = cyclesPerLine;
    }
    if (i % static_cast<std::int32_t>(costs.size()) == 0) {
      last = {lines, budget, i / static_cast<std::int32_t>(costs.size())};
    }
  }
}

void ExpectSameSkip(const TIdleSkip& planned, const TIdleSkip& stepped) {
  EXPECT_EQ(planned.Lines, stepped.Lines);
  EXPECT_EQ(planned.Budget, stepped.Budget);
  EXPECT_EQ(planned.Iterations, stepped.Iterations);
}

TEST(IdleSkipPlan, AgreesWithTheRunLoopsRuleStepByStep) {
  std::mt19937 random(15);
  std::uniform_int_distribution<int> length(1, 40);
  std::uniform_int_distribution<int> cost(2, 8);
  std::uniform_int_distribution<int> budget(1, 115);
  std::uniform_int_distribution<int> quiet(0, 12);
  std::uniform_int_distribution<int> manyQuiet(0, 243);  // long enough for lines to repeat
  const std::int32_t linesOfCycles[] = {1, 2, 7, 115};
  for (int round = 0; round < 4000; ++round) {
    std::vector<std::uint8_t> costs(static_cast<std::size_t>(length(random)));
    for (std::uint8_t& c : costs) c = static_cast<std::uint8_t>(cost(random));
    const std::int32_t start = budget(random);
    const std::int32_t perLine = linesOfCycles[round % 4];
    const std::int32_t quietLines = round % 3 == 0 ? manyQuiet(random) : quiet(random);
    SCOPED_TRACE(testing::Message() << "round " << round);
    ExpectSameSkip(PlanIdleSkip(costs, start, perLine, quietLines),
                   SteppedSkip(costs, start, perLine, quietLines));
  }
}

TEST(IdleSkipPlan, StopsAtTheLastLoopStartOfTheLine) {
  const std::vector<std::uint8_t> jumpToItself = {3};
  // 115 cycles: 38 jumps leave 1, the 39th ends the line.
  ExpectSameSkip(PlanIdleSkip(jumpToItself, 115, 115, 0), {0, 1, 38});
  // A load (4) and a taken branch (3): after 16 iterations 3 cycles are left, and the line ends
  // between the next load and its branch.
  const std::vector<std::uint8_t> loadAndBranch = {4, 3};
  ExpectSameSkip(PlanIdleSkip(loadAndBranch, 115, 115, 0), {0, 3, 16});
  // Through two quiet lines; each line drops its overdraft.
  ExpectSameSkip(PlanIdleSkip(loadAndBranch, 115, 115, 2), SteppedSkip(loadAndBranch, 115, 115, 2));
}

// --- Loop shapes on the recording bus --------------------------------------------------------

constexpr std::uint16_t kProgram = 0x8000;

struct TLoopCase {
  const char* Name;
  std::vector<std::uint8_t> Program;  // at $8000; the wait starts there
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> Memory;
  bool Skipped;
};

void PrintTo(const TLoopCase& c, std::ostream* out) {
  *out << c.Name;
}

// After a wait ends: count it at $11, flip the flag back and wait again at $8000.
std::vector<std::uint8_t> ThenAgain(std::vector<std::uint8_t> wait) {
  wait.insert(wait.end(), {0xE6, 0x11, 0xA5, 0x10, 0x49, 0x81, 0x85, 0x10, 0x4C, 0x00, 0x80});
  return wait;
}

const TLoopCase kLoops[] = {
    {"JumpToItself", {0x4C, 0x00, 0x80}, {}, true},
    {"BranchToItself", {0xD0, 0xFE}, {}, true},
    {"LoadZeroPageAndBranchIfEqual", ThenAgain({0xA5, 0x10, 0xF0, 0xFC}), {}, true},
    {"LoadAbsoluteAndBranchIfNotEqual", ThenAgain({0xAD, 0x10, 0x00, 0xD0, 0xFB}), {}, true},
    {"LoadXAndBranchIfPlus", ThenAgain({0xA6, 0x10, 0x10, 0xFC}), {}, true},
    {"LoadYAndBranchIfMinus", ThenAgain({0xA4, 0x10, 0x30, 0xFC}), {}, true},
    {"BitOfTheStatusUntilItsBitIsSet", ThenAgain({0x2C, 0x02, 0x20, 0x10, 0xFB}), {}, true},
    {"CompareWithACounterUntilItMoves", ThenAgain({0xA5, 0x12, 0xC5, 0x12, 0xF0, 0xFC}), {}, true},
    {"LoadMaskAndBranch", ThenAgain({0xA5, 0x10, 0x29, 0x80, 0xF0, 0xFA}), {}, true},
    {"CallAndBranch",  // JSR $8020 (LDA $10; RTS); BEQ back: a wait that writes its stack
     ThenAgain({0x20, 0x20, 0x80, 0xF0, 0xFB}),
     {{0x8020, {0xA5, 0x10, 0x60}}},
     true},
    {"WaitInRam",  // JMP $0300: LDA $10; BEQ $0300; JMP $8003, on as after every wait
     ThenAgain({0x4C, 0x00, 0x03}),
     {{0x0300, {0xA5, 0x10, 0xF0, 0xFC, 0x4C, 0x03, 0x80}}},
     true},

    {"ReadOfACountingPort", ThenAgain({0xAD, 0x07, 0x20, 0xD0, 0xFB}), {}, false},
    {"ReadOfAShiftingPort",
     ThenAgain({0xAD, 0x16, 0x40, 0xF0, 0xFB}),
     {{kShiftingPort, {0x0F}}},
     false},
    {"ReadOfAnAddressThatLogs", ThenAgain({0xAD, 0x00, 0x50, 0xF0, 0xFB}), {}, false},
    {"WriteToARegister", {0x8D, 0x00, 0x20, 0x4C, 0x00, 0x80}, {}, false},
    {"CountdownInARegister", ThenAgain({0xCA, 0xD0, 0xFD}), {}, false},
    {"IncrementOfMemory", {0xE6, 0x13, 0x4C, 0x00, 0x80}, {}, false},
    {"CodeThatRewritesItself",  // in RAM at $0300: INC $0301; JMP $0300
     {0x4C, 0x00, 0x03},
     {{0x0300, {0xEE, 0x01, 0x03, 0x4C, 0x00, 0x03}}},
     false},
};

struct TRun {
  TCpuState Cpu;
  std::vector<TCpuSnapshot> LoudTicks;
  std::vector<std::uint8_t> Memory;
  std::size_t Accesses;
  int LoggedReads;
};

TRun RunLoop(const TLoopCase& c, bool fastForward, int loudEvery, std::int32_t budget) {
  auto bus = std::make_unique<TIdleLoopBus>();
  for (std::size_t i = 0; i < c.Program.size(); ++i) bus->Memory[kProgram + i] = c.Program[i];
  for (const auto& [address, bytes] : c.Memory) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bus->Memory[address + i] = bytes[i];
  }
  TRun run;
  run.Cpu.S = 0xFF;
  run.Cpu.P = 0x20;
  run.Cpu.X = 0x40;
  run.Cpu.PC = kProgram;
  run.Cpu.Budget = budget;
  bus->FastForward = fastForward;
  bus->LoudEvery = loudEvery;
  bus->Cpu = &run.Cpu;
  CpuRun(run.Cpu, *bus);
  run.LoudTicks = bus->LoudTicks;
  run.Memory.assign(std::begin(bus->Memory), std::end(bus->Memory));
  run.Accesses = bus->Log.size();
  run.LoggedReads = bus->LoggedReads;
  return run;
}

class IdleLoopShapes : public testing::TestWithParam<TLoopCase> {};

// Every starting budget puts the line ends at another place in the loop, between a load and
// its branch too; loud ticks every line keep the skip within a line, every fifth let it go
// through four quiet lines. Built without the fast-forward, every loop is stepped.
TEST_P(IdleLoopShapes, RunToTheSameStateAsStepping) {
  const TLoopCase& c = GetParam();
  for (const int loudEvery : {1, 5}) {
    for (std::int32_t budget = 1; budget <= 12; ++budget) {
      SCOPED_TRACE(testing::Message() << "loud every " << loudEvery << ", budget " << budget);
      const TRun stepped = RunLoop(c, false, loudEvery, budget);
      const TRun skipped = RunLoop(c, true, loudEvery, budget);
      EXPECT_EQ(SnapshotOf(skipped.Cpu), SnapshotOf(stepped.Cpu));
      EXPECT_EQ(skipped.LoudTicks, stepped.LoudTicks);
      EXPECT_EQ(skipped.Memory, stepped.Memory);
      EXPECT_EQ(skipped.LoggedReads, stepped.LoggedReads);
      if (c.Skipped && kIdleLoopFastForwardBuilt) {
        EXPECT_LT(skipped.Accesses, stepped.Accesses / 2);
      } else {
        EXPECT_EQ(skipped.Accesses, stepped.Accesses);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, IdleLoopShapes, testing::ValuesIn(kLoops), TCaseName());

// The stepped run itself stops between the load and the branch at some loud ticks, so the cases
// above hold the skip to that boundary too.
TEST(IdleLoopRun, LinesOfTheWaitEndBetweenLoadAndBranch) {
  const TLoopCase& wait = kLoops[2];
  ASSERT_STREQ(wait.Name, "LoadZeroPageAndBranchIfEqual");
  const TRun stepped = RunLoop(wait, false, 1, 115);
  int betweenLoadAndBranch = 0;
  for (const TCpuSnapshot& tick : stepped.LoudTicks) betweenLoadAndBranch += tick.PC == 0x8002;
  EXPECT_GT(betweenLoadAndBranch, 0);
}

// A single step never skips: CpuStep executes exactly one instruction of a wait.
TEST(IdleLoopRun, SingleStepExecutesOneInstruction) {
  auto bus = std::make_unique<TIdleLoopBus>();
  bus->Poke(kProgram, {0x4C, 0x00, 0x80});
  TCpuState cpu;
  cpu.PC = kProgram;
  cpu.Budget = 115;
  bus->Cpu = &cpu;
  EXPECT_EQ(CpuStep(cpu, *bus), kProgram);
  EXPECT_EQ(cpu.Budget, 112);
  EXPECT_EQ(bus->Log.size(), 3u);
}

}  // namespace
}  // namespace zarvex::test

// The run loop's budget rules, its handling of the scanline clock's answers, the single step,
// and a run loop started from inside a scanline tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpu/CpuTestBuses.h"
#include "cpu/Kt6502.h"
#include "cpu/NamedCases.h"

namespace zarvex::test {
namespace {

constexpr std::uint8_t kNop = 0xEA;  // 2 cycles
constexpr std::uint16_t kProgram = 0x8000;
constexpr std::uint16_t kNmiHandler = 0x9000;
constexpr std::uint16_t kIrqHandler = 0xA000;

// Memory full of NOPs, so the PC counts the instructions run; vectors at the three handlers.
struct TNopMachine {
  TScriptedBus Bus;
  TCpuState Cpu;
  std::vector<std::uint16_t> TickPcs;     // PC when each tick was called
  std::vector<std::int32_t> TickBudgets;  // budget when each tick was called

  explicit TNopMachine(std::vector<TInterruptKind> answers) {
    std::fill(std::begin(Bus.Memory), std::end(Bus.Memory), kNop);
    Bus.PokeWord(0xFFFA, kNmiHandler);
    Bus.PokeWord(0xFFFC, kProgram);
    Bus.PokeWord(0xFFFE, kIrqHandler);
    Cpu.S = 0xFF;
    Cpu.P = 0x22;
    Cpu.PC = kProgram;
    Bus.OnTick = [this, answers = std::move(answers)] {
      TickPcs.push_back(Cpu.PC);
      TickBudgets.push_back(Cpu.Budget);
      const std::size_t tick = TickPcs.size() - 1;
      return tick < answers.size() ? answers[tick] : ikStop;
    };
  }
};

struct TEntryBudgetCase {
  std::int32_t Budget;
  int InstructionsBeforeTick;
};

void PrintTo(const TEntryBudgetCase& c, std::ostream* out) {
  *out << "budget " << c.Budget;
}

class CpuEntryBudget : public testing::TestWithParam<TEntryBudgetCase> {};

// A budget of exactly 0 ends the line; there is no test before the first instruction.
TEST_P(CpuEntryBudget, DecidesWhenTheFirstTickComes) {
  TNopMachine m({});
  m.Cpu.Budget = GetParam().Budget;

  const std::uint16_t pc = CpuRun(m.Cpu, m.Bus);

  ASSERT_EQ(m.TickPcs.size(), 1u);
  EXPECT_EQ(m.TickPcs[0], kProgram + GetParam().InstructionsBeforeTick);
  EXPECT_EQ(pc, m.TickPcs[0]);
  EXPECT_EQ(m.Cpu.Budget, 115);  // refilled before stopping
}

INSTANTIATE_TEST_SUITE_P(Cases, CpuEntryBudget,
                         testing::Values(TEntryBudgetCase{-20, 1}, TEntryBudgetCase{1, 1},
                                         TEntryBudgetCase{2, 1}, TEntryBudgetCase{3, 2},
                                         TEntryBudgetCase{4, 2}, TEntryBudgetCase{5, 3}));

TEST(CpuRunLoop, DropsTheOverdraftOfTheLastInstruction) {
  for (const std::uint8_t lastOpcode : {kNop, std::uint8_t{0xFF}}) {  // costs 2 and 7
    TNopMachine m({ikNone});
    m.Bus.Memory[kProgram] = lastOpcode;
    m.Cpu.Budget = 1;

    CpuRun(m.Cpu, m.Bus);

    ASSERT_EQ(m.TickPcs.size(), 2u);
    EXPECT_EQ(m.TickBudgets[0], 1 - CycleTable[lastOpcode]);
    EXPECT_EQ(m.TickPcs[1] - m.TickPcs[0], 58);  // 115 cycles of NOPs: 57 leave 1, 58 leave -1
  }
}

TEST(CpuRunLoop, NmiEntryIsChargedToTheFreshBudget) {
  TNopMachine m({ikNMI});
  m.Cpu.Budget = 1;

  CpuRun(m.Cpu, m.Bus);

  ASSERT_EQ(m.TickPcs.size(), 2u);
  EXPECT_EQ(m.TickPcs[1], kNmiHandler + 54);  // 108 cycles of NOPs, exactly used up
  EXPECT_EQ(m.TickBudgets[1], 0);
  EXPECT_EQ(m.Cpu.S, 0xFC);
  EXPECT_EQ(m.Bus.Memory[0x01FE], (kProgram + 1) & 0xFF);
}

struct TAnswerCase {
  const char* Name;
  TInterruptKind Answer;
  std::uint8_t P;
  std::uint16_t Handler;  // where the next line starts
};

void PrintTo(const TAnswerCase& c, std::ostream* out) {
  *out << c.Name;
}

class CpuTickAnswer : public testing::TestWithParam<TAnswerCase> {};

TEST_P(CpuTickAnswer, StartsTheNextLine) {
  const TAnswerCase& c = GetParam();
  TNopMachine m({c.Answer});
  m.Cpu.P = c.P;
  m.Cpu.Budget = 1;

  CpuRun(m.Cpu, m.Bus);

  ASSERT_EQ(m.TickPcs.size(), 2u);
  const bool entered = c.Handler != kProgram + 1;
  const int cycles = entered ? 108 : 115;
  EXPECT_EQ(m.TickPcs[1], c.Handler + (cycles + 1) / 2);
  EXPECT_EQ(m.Cpu.S, entered ? 0xFC : 0xFF);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CpuTickAnswer, testing::Values(
    TAnswerCase{"NoneGoesOn",                 ikNone, 0x22, kProgram + 1},
    TAnswerCase{"IrqWithIClearIsTaken",       ikIRQ,  0x22, kIrqHandler},
    TAnswerCase{"IrqWithISetIsDropped",       ikIRQ,  0x26, kProgram + 1},
    TAnswerCase{"NmiWithISetIsTaken",         ikNMI,  0x26, kNmiHandler},
    TAnswerCase{"FourChangesNothing",         4,      0x22, kProgram + 1},
    TAnswerCase{"FFChangesNothing",           0xFF,   0x22, kProgram + 1}),
    TCaseName());
// clang-format on

TEST(CpuRunLoop, ReturnsTheNextPcAndResumesThereWithAFullLine) {
  TNopMachine m({ikStop, ikStop});
  m.Cpu.Budget = 1;

  const std::uint16_t first = CpuRun(m.Cpu, m.Bus);
  EXPECT_EQ(first, kProgram + 1);
  EXPECT_EQ(m.Cpu.Budget, 115);

  const std::uint16_t second = CpuRun(m.Cpu, m.Bus);
  EXPECT_EQ(second, first + 58);
}

TEST(CpuStep, RunsOneInstructionAndNeverTicks) {
  TNopMachine m({});
  m.Cpu.Budget = 10;

  for (int step = 1; step <= 100; ++step) {
    EXPECT_EQ(CpuStep(m.Cpu, m.Bus), kProgram + step);
  }

  EXPECT_EQ(m.Cpu.Budget, 10 - 200);
  EXPECT_EQ(m.Bus.Ticks, 0);
}

// A reset and a new run from inside every tick, as the Reset command does from the message
// pump, 10,000 times: the loop must carry on in place instead of nesting, and the NMI answered
// by each of those ticks must not be taken into the restarted program.
TEST(CpuRunLoopNesting, RestartFromInsideTheTickDoesNotNest) {
  TNopMachine m({});
  m.Bus.Poke(kNmiHandler, {0xEE, 0x00, 0x02, 0x40});  // INC $0200; RTI
  m.Bus.Memory[0x0200] = 0;
  constexpr int kRestarts = 10000;
  int restarts = 0;
  int ticksInFlight = 0;
  int deepestTick = 0;
  std::int32_t deepestRun = 0;
  const void* firstFrame = nullptr;
  int frameMoves = 0;
  m.Bus.OnTick = [&]() -> TInterruptKind {
    const int local = 0;
    if (firstFrame == nullptr) firstFrame = &local;
    frameMoves += &local != firstFrame;
    deepestTick = std::max(deepestTick, ++ticksInFlight);
    deepestRun = std::max(deepestRun, m.Cpu.RunDepth);
    TInterruptKind answer = ikStop;
    if (restarts < kRestarts) {
      ++restarts;
      CpuReset(m.Cpu, m.Bus);
      EXPECT_EQ(CpuRun(m.Cpu, m.Bus), kProgram);  // returns at once
      answer = ikNMI;
    }
    --ticksInFlight;
    return answer;
  };
  m.Cpu.Budget = 1;

  CpuRun(m.Cpu, m.Bus);

  EXPECT_EQ(restarts, kRestarts);
  EXPECT_EQ(m.Bus.Ticks, kRestarts + 1);
  EXPECT_EQ(deepestTick, 1);
  EXPECT_EQ(deepestRun, 1);
  EXPECT_EQ(frameMoves, 0);
  EXPECT_EQ(m.Bus.Memory[0x0200], 0);  // the NMI handler never ran
  EXPECT_EQ(m.Cpu.S, 0xFF);
  EXPECT_EQ(m.Cpu.RunDepth, 0);
  EXPECT_FALSE(m.Cpu.Superseded);
  EXPECT_EQ(m.Cpu.PC, kProgram + 58);  // a full line of the restarted program
}

TEST(CpuRunLoopNesting, StopAnsweredByTheRestartingTickStillStops) {
  TNopMachine m({});
  m.Bus.OnTick = [&] {
    CpuReset(m.Cpu, m.Bus);
    CpuRun(m.Cpu, m.Bus);
    return ikStop;
  };
  m.Cpu.Budget = 1;

  EXPECT_EQ(CpuRun(m.Cpu, m.Bus), kProgram);
  EXPECT_EQ(m.Bus.Ticks, 1);
  EXPECT_EQ(m.Cpu.RunDepth, 0);
}

TEST(CpuRunLoopNesting, ATickThatThrowsLeavesNoLoopBehind) {
  TNopMachine m({});
  m.Bus.Poke(kNmiHandler, {0xEE, 0x00, 0x02, 0x40});  // INC $0200; RTI
  m.Bus.Memory[0x0200] = 0;
  m.Bus.OnTick = [&]() -> TInterruptKind {
    CpuRun(m.Cpu, m.Bus);  // marks the running loop superseded
    throw std::runtime_error("file error");
  };
  m.Cpu.Budget = 1;
  EXPECT_THROW(CpuRun(m.Cpu, m.Bus), std::runtime_error);
  EXPECT_EQ(m.Cpu.RunDepth, 0);

  // The next run starts afresh: its own tick's NMI is taken.
  int ticks = 0;
  m.Bus.OnTick = [&] { return ++ticks == 1 ? ikNMI : ikStop; };
  CpuRun(m.Cpu, m.Bus);
  EXPECT_EQ(m.Bus.Memory[0x0200], 1);
}

// A bus operation that throws in the middle of a line still leaves the state where the throwing
// instruction got to, as a single step would.
TEST(CpuRunLoop, ABusWriteThatThrowsLeavesTheProgressInTheState) {
  struct TThrowingBus : TScriptedBus {
    void BusWrite(std::uint16_t address, std::uint8_t value) {
      if (address == 0x4000) throw std::runtime_error("no register");
      Memory[address] = value;
    }
  } bus;
  std::fill(std::begin(bus.Memory), std::end(bus.Memory), kNop);
  bus.Poke(kProgram + 2, {0xE8, 0x8D, 0x00, 0x40});  // INX; STA $4000
  TCpuState s;
  s.PC = kProgram;
  s.Budget = 50;

  EXPECT_THROW(CpuRun(s, bus), std::runtime_error);

  EXPECT_EQ(s.PC, kProgram + 6);
  EXPECT_EQ(s.X, 1);
  EXPECT_EQ(s.Budget, 50 - 2 - 2 - 2 - 4);
  EXPECT_EQ(s.RunDepth, 0);
}

}  // namespace
}  // namespace zarvex::test

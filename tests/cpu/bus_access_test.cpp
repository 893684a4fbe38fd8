// The order, kind and count of bus accesses of one instruction: these decide what a register
// of the machine sees (a read of a picture-unit register has side effects, a fetch has none).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cpu/CpuTestBuses.h"
#include "cpu/Kt6502.h"
#include "cpu/NamedCases.h"

namespace zarvex::test {
namespace {

// Far from zero page, the stack page and the vectors, so the programs do not overlap the data that
// the cases place there.
constexpr std::uint16_t kStart = 0x8000;

struct TBusCase {
  const char* Name;
  std::vector<std::uint8_t> Program;  // at kStart
  // Address and value pairs laid down before the run. Some are decoys: they sit where a wrong
  // address calculation would read, so a mistake shows up as a different access.
  std::vector<std::pair<std::uint16_t, std::uint8_t>> Memory;
  std::uint8_t X, Y, S, P;
  // The complete list of accesses, opcode fetch included.
  std::vector<TAccess> Expected;
};

void PrintTo(const TBusCase& c, std::ostream* out) {
  *out << c.Name;
}

class CpuBusAccess : public testing::TestWithParam<TBusCase> {};

TEST_P(CpuBusAccess, HappenInOrder) {
  const TBusCase& c = GetParam();
  TRecordingBus bus;
  // Program and data go straight into Memory and not through the bus functions, so the log holds
  // only what the instruction does.
  for (std::size_t i = 0; i < c.Program.size(); ++i) bus.Memory[kStart + i] = c.Program[i];
  for (const auto& [address, value] : c.Memory) bus.Memory[address] = value;
  TCpuState s;
  // The same for every case. It is the value seen in the writes of the store and push cases.
  s.A = 0xA5;
  s.X = c.X;
  s.Y = c.Y;
  s.S = c.S;
  s.P = c.P;
  s.PC = kStart;

  // Runs exactly one instruction, so a jump or a taken branch ends without a fetch at its target.
  ExecuteInstruction(s, bus);

  // Compares kind, address, value and order at once, so a repeated or additional access fails as
  // well.
  EXPECT_EQ(bus.Log, c.Expected);
}

// Zero page indexing wraps: $F0 + $20 gives $10. A pointer at $FF does not wrap: its high byte
// comes from $0100, giving $1234, where the $77 at $0000 would have given $7734. The indirect jump
// likewise reads $1100 and not $1000. Status $22 has the zero flag set, so BNE is not taken. JSR
// pushes $8002, the address of its own last byte. BRK also pushes $8002, two past its opcode, then
// the status $20 with bit 4 added, $30.
const TBusCase kCases[] = {
    {"IncOnARegisterReadsOnceAndWritesOnce",
     {0xEE, 0x02, 0x20},
     {{0x2002, 0x7F}},
     0,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0xEE), Fetch(0x8001, 0x02), Fetch(0x8002, 0x20), Read(0x2002, 0x7F),
      Write(0x2002, 0x80)}},
    {"AslZeroPageXReadsOnceAndWritesOnce",
     {0x16, 0xF0},
     {{0x0010, 0x81}},
     0x20,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0x16), Fetch(0x8001, 0xF0), Read(0x0010, 0x81), Write(0x0010, 0x02)}},
    {"ImmediateOperandIsFetchedNotRead",
     {0xA9, 0x05},
     {},
     0,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0xA9), Fetch(0x8001, 0x05)}},
    {"AbsoluteXWrapsAtTheTopOfMemory",
     {0xBD, 0xFF, 0xFF},
     {{0x0000, 0x42}},
     0x01,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0xBD), Fetch(0x8001, 0xFF), Fetch(0x8002, 0xFF), Read(0x0000, 0x42)}},
    {"StoreIndexedWritesOnlyTheEffectiveAddress",
     {0x9D, 0xFF, 0x01},
     {},
     0x01,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0x9D), Fetch(0x8001, 0xFF), Fetch(0x8002, 0x01), Write(0x0200, 0xA5)}},
    {"IndexedIndirectFetchesItsPointerInZeroPage",
     {0xA1, 0xF0},
     {{0x0010, 0x34}, {0x0011, 0x12}, {0x1234, 0x99}},
     0x20,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0xA1), Fetch(0x8001, 0xF0), Fetch(0x0010, 0x34), Fetch(0x0011, 0x12),
      Read(0x1234, 0x99)}},
    {"IndexedIndirectPointerAtFFTakesItsHighByteFrom0100",
     {0xA1, 0xFF},
     {{0x00FF, 0x34}, {0x0100, 0x12}, {0x0000, 0x77}, {0x1234, 0x99}},
     0,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0xA1), Fetch(0x8001, 0xFF), Fetch(0x00FF, 0x34), Fetch(0x0100, 0x12),
      Read(0x1234, 0x99)}},
    {"IndirectIndexedPointerAtFFTakesItsHighByteFrom0100",
     {0xB1, 0xFF},
     {{0x00FF, 0x34}, {0x0100, 0x12}, {0x0000, 0x77}, {0x1235, 0x99}},
     0,
     0x01,
     0xFF,
     0x20,
     {Fetch(0x8000, 0xB1), Fetch(0x8001, 0xFF), Fetch(0x00FF, 0x34), Fetch(0x0100, 0x12),
      Read(0x1235, 0x99)}},
    {"IndirectJumpReadsItsPointerAcrossThePage",
     {0x6C, 0xFF, 0x10},
     {{0x10FF, 0x00}, {0x1100, 0x90}, {0x1000, 0x77}},
     0,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0x6C), Fetch(0x8001, 0xFF), Fetch(0x8002, 0x10), Read(0x10FF, 0x00),
      Read(0x1100, 0x90)}},
    {"UntakenBranchDoesNotFetchItsOffset",
     {0xD0, 0x05},
     {},
     0,
     0,
     0xFF,
     0x22,
     {Fetch(0x8000, 0xD0)}},
    {"TakenBranchFetchesItsOffset",
     {0xD0, 0x05},
     {},
     0,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0xD0), Fetch(0x8001, 0x05)}},
    {"PushIsAWrite", {0x48}, {}, 0, 0, 0xFF, 0x20, {Fetch(0x8000, 0x48), Write(0x01FF, 0xA5)}},
    {"PullIsAFetchAndWrapsToTheBottomOfPageOne",
     {0x68},
     {{0x0100, 0x33}},
     0,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0x68), Fetch(0x0100, 0x33)}},
    {"JsrFetchesBothOperandsThenPushesHighThenLow",
     {0x20, 0x00, 0x90},
     {},
     0,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0x20), Fetch(0x8001, 0x00), Fetch(0x8002, 0x90), Write(0x01FF, 0x80),
      Write(0x01FE, 0x02)}},
    {"RtsPullsLowThenHigh",
     {0x60},
     {{0x01FE, 0x02}, {0x01FF, 0x80}},
     0,
     0,
     0xFD,
     0x20,
     {Fetch(0x8000, 0x60), Fetch(0x01FE, 0x02), Fetch(0x01FF, 0x80)}},
    {"RtiPullsStatusThenLowThenHigh",
     {0x40},
     {{0x01FD, 0x21}, {0x01FE, 0x02}, {0x01FF, 0x80}},
     0,
     0,
     0xFC,
     0x20,
     {Fetch(0x8000, 0x40), Fetch(0x01FD, 0x21), Fetch(0x01FE, 0x02), Fetch(0x01FF, 0x80)}},
    {"BrkPushesThenReadsTheVectorLowByteFirst",
     {0x00},
     {{0xFFFE, 0x00}, {0xFFFF, 0xA0}},
     0,
     0,
     0xFF,
     0x20,
     {Fetch(0x8000, 0x00), Write(0x01FF, 0x80), Write(0x01FE, 0x02), Write(0x01FD, 0x30),
      Read(0xFFFE, 0x00), Read(0xFFFF, 0xA0)}},
};

// ValuesIn copies the cases out of the array, and each test is named after the Name of its case.
// Names must therefore be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CpuBusAccess, testing::ValuesIn(kCases), TCaseName());

}  // namespace
}  // namespace zarvex::test

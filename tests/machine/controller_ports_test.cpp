// The serial ports $4016/$4017 as the CPU's bus sees them, and the poll that fills them.
#include <gtest/gtest.h>

#include <vector>

#include "machine/ControllerPorts.h"
#include "machine/Machine.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

class ControllerPortsTest : public ::testing::Test {
 protected:
  std::vector<int> Reads(std::uint16_t port, int count) {
    std::vector<int> bits;
    for (int i = 0; i < count; ++i) bits.push_back(machine.BusRead(port));
    return bits;
  }
  void Strobe() {
    machine.BusWrite(0x4016, 1);
    machine.BusWrite(0x4016, 0);
  }
  Machine machine;
};

TEST_F(ControllerPortsTest, NineReadsAfterAStrobeWrapToTheFirstButton) {
  machine.Pads.PadButtons[0] = PadButtonA;
  machine.Pads.PadButtons[1] = PadButtonB | PadButtonStart | PadButtonRight;
  Strobe();
  EXPECT_EQ(Reads(0x4016, 9), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Reads(0x4017, 9), (std::vector<int>{0, 1, 0, 1, 0, 0, 0, 1, 0}))
      << "only bit 0 carries the button, bits 1-7 read 0";
}

TEST_F(ControllerPortsTest, ReadsWithoutAStrobeKeepCycling) {
  machine.Pads.PadButtons[0] = PadButtonSelect | PadButtonLeft;  // bits 2 and 6
  EXPECT_EQ(Reads(0x4016, 3), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(Reads(0x4016, 16), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(Reads(0x4017, 2), (std::vector<int>{0, 0})) << "each port has its own index";
  EXPECT_EQ(machine.Pads.PadBitIndex[0], 3);
  EXPECT_EQ(machine.Pads.PadBitIndex[1], 2);
}

TEST_F(ControllerPortsTest, HoldingTheStrobeHighDoesNotReloadTheFirstButton) {
  machine.Pads.PadButtons[0] = PadButtonA;
  machine.BusWrite(0x4016, 1);
  EXPECT_EQ(Reads(0x4016, 3), (std::vector<int>{1, 0, 0}));
  machine.BusWrite(0x4016, 1);
  EXPECT_EQ(Reads(0x4016, 1), (std::vector<int>{0}));
}

struct StrobeCase {
  const char* name;
  std::uint8_t before;  // the $4016 value already latched
  std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
  bool restarts;
};

TEST_F(ControllerPortsTest, OnlyAFallingStrobeEdgeRestartsBothControllers) {
  const StrobeCase cases[] = {
      {"0 then 0", 0, {{0x4016, 0}, {0x4016, 0}}, false},
      {"1 then 1", 0, {{0x4016, 1}, {0x4016, 1}}, false},
      {"1 then 0", 0, {{0x4016, 1}, {0x4016, 0}}, true},
      {"0 after a latched 1", 1, {{0x4016, 0}}, true},
      {"only bit 0 counts", 0, {{0x4016, 0xFE}, {0x4016, 0x03}, {0x4016, 0xFE}}, true},
      {"2 then 0", 0, {{0x4016, 2}, {0x4016, 0}}, false},
      {"$4017 is no strobe", 0, {{0x4017, 1}, {0x4017, 0}}, false},
      {"a $4017 write between", 0, {{0x4016, 1}, {0x4017, 1}, {0x4016, 0}}, true},
  };
  for (const StrobeCase& c : cases) {
    SCOPED_TRACE(c.name);
    machine.Pads.Strobe = c.before;
    machine.Pads.PadBitIndex[0] = 3;
    machine.Pads.PadBitIndex[1] = 5;
    for (const auto& [address, value] : c.writes) machine.BusWrite(address, value);
    EXPECT_EQ(machine.Pads.PadBitIndex[0], c.restarts ? 0 : 3);
    EXPECT_EQ(machine.Pads.PadBitIndex[1], c.restarts ? 0 : 5);
    // The ports keep the strobe; the sound latch keeps $4017 and never sees $4016.
    const auto& last = c.writes.back();
    const std::uint8_t kept =
        last.first == 0x4016 ? machine.Pads.Strobe : machine.Sound.ApuLatch[0x17];
    EXPECT_EQ(kept, last.second);
    EXPECT_EQ(machine.Sound.ApuLatch[0x16], 0);
  }
}

TEST_F(ControllerPortsTest, PollFillsBothControllersFromTheirFirstEightStates) {
  test::TFixedInput pad1;
  test::TFixedInput pad2;
  machine.Pads.Input[0] = &pad1;
  machine.Pads.Input[1] = &pad2;
  const std::uint8_t bitOfState[8] = {PadButtonUp, PadButtonDown, PadButtonLeft,   PadButtonRight,
                                      PadButtonA,  PadButtonB,    PadButtonSelect, PadButtonStart};
  for (int state = 0; state < InputStateCount; ++state) {
    SCOPED_TRACE(state);
    pad1.Held = TInputStates{1} << state;
    pad2.Held = ~pad1.Held & ((TInputStates{1} << InputStateCount) - 1);
    machine.Pads.PollPad();
    const std::uint8_t expected = state < 8 ? bitOfState[state] : 0;
    EXPECT_EQ(machine.Pads.PadButtons[0], expected);
    EXPECT_EQ(machine.Pads.PadButtons[1], static_cast<std::uint8_t>(~expected));
  }
  EXPECT_EQ(pad1.Polls, InputStateCount);
  EXPECT_EQ(pad2.Polls, InputStateCount);
  machine.Pads.PadBitIndex[0] = 4;
  machine.Pads.PollPad();
  EXPECT_EQ(machine.Pads.PadBitIndex[0], 4) << "a poll samples the buttons, it does not strobe";
}

}  // namespace
}  // namespace zarvex

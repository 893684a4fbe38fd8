// The CPU's view of the machine: work RAM mirrors, battery RAM, ROM pages, the logged fallback.
#include <gtest/gtest.h>

#include "cartridge/Cartridge.h"
#include "cartridge/Mapper.h"
#include "machine/Machine.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

class AddressMapTest : public ::testing::Test {
 protected:
  AddressMapTest() {
    machine.Host.Log = &log;
    machine.Board.Banks.PrgImage = test::BuildInes(1, 0);
    machine.Board.Banks.PrgImage.erase(machine.Board.Banks.PrgImage.begin(),
                                       machine.Board.Banks.PrgImage.begin() + 16);
    cartridge.Info.PrgPages = 1;
    machine.Board.Banks.SetCpuPage(0, TPage{machine.WorkRam, 0, 0x7FF});
    machine.Board.Banks.PrgImage[0x0123] = 0xA5;
    SelectMapper(machine, cartridge.Info);
  }
  Machine machine;
  TCartridge cartridge{machine};
  test::TLogRecorder log;
};

TEST_F(AddressMapTest, WorkRamRepeatsFourTimesForReadsAndFetches) {
  machine.BusWrite(0x0000, 0x42);
  for (const std::uint16_t mirror :
       std::initializer_list<std::uint16_t>{0x0000, 0x0800, 0x1000, 0x1800}) {
    EXPECT_EQ(machine.BusRead(mirror), 0x42) << mirror;
    EXPECT_EQ(machine.BusFetch(mirror), 0x42) << mirror;
  }
  machine.BusWrite(0x1FFF, 0x17);
  EXPECT_EQ(machine.WorkRam[0x7FF], 0x17);
}

// A word fetch takes one look-up inside a 2 KiB slice of the bank table; across a slice it must
// still read each byte where it lies, up to the wrap from $FFFF to $0000.
TEST_F(AddressMapTest, WordFetchesMatchTwoByteFetchesAtEverySliceEdge) {
  for (std::size_t i = 0; i < machine.Board.Banks.PrgImage.size(); ++i) {
    machine.Board.Banks.PrgImage[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  }
  SelectMapper(machine, cartridge.Info);
  for (std::size_t i = 0; i < sizeof machine.WorkRam; ++i) {
    machine.WorkRam[i] = static_cast<std::uint8_t>(i * 13 + 1);
  }
  for (unsigned slice = 0; slice < 32; ++slice) {
    for (const unsigned offset : {0x000u, 0x123u, 0x7FEu, 0x7FFu}) {
      const auto address = static_cast<std::uint16_t>(slice << 11 | offset);
      const auto expected = static_cast<std::uint16_t>(
          machine.BusFetch(address) | machine.BusFetch(static_cast<std::uint16_t>(address + 1))
                                          << 8);
      EXPECT_EQ(machine.BusFetchWord(address), expected) << address;
    }
  }
  EXPECT_EQ(machine.BusFetchWord(0xFFFF) >> 8, machine.WorkRam[0]);
}

TEST_F(AddressMapTest, UnansweredRegistersAreLoggedOncePerAccess) {
  machine.PpuStatus = 0xC0;
  EXPECT_EQ(machine.BusRead(0x200A), 0xFF);
  EXPECT_EQ(machine.PpuStatus, 0xC0) << "a mirror address must not act as $2002";
  machine.BusWrite(0x4018, 0x01);
  machine.BusWrite(0x5FFF, 0x01);
  EXPECT_EQ(machine.BusRead(0x2000), 0xFF);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{
                           "Ignore read at address $200A", "Ignore write at address $4018",
                           "Ignore write at address $5FFF", "Ignore read at address $2000"}));
}

TEST_F(AddressMapTest, SoundLatchReadsBackAndDmaEntryStaysZero) {
  machine.BusWrite(0x4015, 0x0F);
  machine.BusWrite(0x4000, 0x8F);
  machine.BusWrite(0x4014, 0x02);
  EXPECT_EQ(machine.BusRead(0x4015), 0x0F);
  EXPECT_EQ(machine.BusRead(0x4000), 0x8F);
  EXPECT_EQ(machine.BusRead(0x4014), 0x00);
  EXPECT_TRUE(log.Lines.empty());
}

TEST_F(AddressMapTest, BatteryRamAnswersDataAccessesWithoutABattery) {
  machine.BusWrite(0x6000, 0x99);
  machine.BusWrite(0x7FFF, 0x98);
  EXPECT_EQ(machine.BusRead(0x6000), 0x99);
  EXPECT_EQ(machine.BatteryRam[0x1FFF], 0x98);
  // No page holds memory for fetches there: they read $FF and stay inside the machine.
  EXPECT_EQ(machine.BusFetch(0x6000), 0xFF);
  EXPECT_EQ(machine.BusFetch(0x2002), 0xFF);
}

TEST_F(AddressMapTest, RomIsReadThroughItsPageAndNeverWritten) {
  EXPECT_EQ(machine.BusRead(0x8123), 0xA5);
  EXPECT_EQ(machine.BusFetch(0xC123), 0xA5) << "one 16 KiB page shows in both halves";
  machine.BusWrite(0x8123, 0x00);
  EXPECT_EQ(machine.BusRead(0x8123), 0xA5);
}

// What a start and a reset set, and what they leave: memories, scroll, the latches.
TEST_F(AddressMapTest, ResetRegistersSetsTheStartingValuesAndLeavesTheRest) {
  machine.FrameSkip = machine.LineCounter = 7;
  machine.PpuControl = machine.PpuMask = machine.PpuStatus = machine.OamAddress = 0x5A;
  machine.VramAddress = 0x2345;
  machine.DiscardRead = 0;
  machine.ScrollToggle = 1;
  machine.ScrollX = 0x21;
  machine.WorkRam[0x10] = 0x33;
  machine.Sound.ApuLatch[0x15] = 0x0F;
  machine.BusWrite(0x4016, 1);
  machine.Pads.PadButtons[0] = PadButtonA;
  machine.Pads.PadBitIndex[0] = machine.Pads.PadBitIndex[1] = 3;

  machine.ResetRegisters();

  const struct {
    const char* name;
    int actual;
    int expected;
  } cases[] = {
      {"frame skip", machine.FrameSkip, 0},
      {"line counter", machine.LineCounter, 0},
      {"$2000", machine.PpuControl, 0},
      {"$2001", machine.PpuMask, 0},
      {"$2002", machine.PpuStatus, 0},
      {"$2003", machine.OamAddress, 0},
      {"VRAM address", machine.VramAddress, 0},
      {"discarded read", machine.DiscardRead, 1},
      {"scroll toggle", machine.ScrollToggle, 0},
      {"pad 1 buttons", machine.Pads.PadButtons[0], 0},
      {"pad 1 read-out", machine.Pads.PadBitIndex[0], 0},
      {"pad 2 read-out", machine.Pads.PadBitIndex[1], 0},
      {"scroll X kept", machine.ScrollX, 0x21},
      {"work RAM kept", machine.WorkRam[0x10], 0x33},
      {"sound latch kept", machine.Sound.ApuLatch[0x15], 0x0F},
      {"strobe kept", machine.Pads.Strobe, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

}  // namespace
}  // namespace zarvex

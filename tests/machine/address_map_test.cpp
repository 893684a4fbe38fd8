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

}  // namespace
}  // namespace zarvex

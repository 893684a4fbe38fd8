// Battery RAM kept in NAME.sav in the current directory across starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/FileIo.h"
#include "cartridge/Cartridge.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(BatteryFileName, TakesTheNameUpToItsFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"Castle (E).nes", "Castle (E).sav"},
      {"Castle.rev2.nes", "Castle.sav"},
      {"NoDot", "sav"},
      {".nes", ".sav"},
  };
  Machine machine;
  TCartridge cartridge(machine);
  for (const auto& [rom, battery] : cases) {
    cartridge.Info.RomFileName = rom;
    EXPECT_EQ(cartridge.BatteryFileName(), battery) << rom;
  }
}

class BatteryFileTest : public ::testing::Test {
 protected:
  BatteryFileTest() {
    machine.Host.Log = &log;
    std::filesystem::create_directory("roms.d");
    test::WriteBytes(image, test::BuildInes(1, 1, 0x02));
  }
  test::TTempDir dir;
  test::TEmulatorRig rig;
  Machine& machine = rig.machine;
  TEmulator& session = rig.emulator;
  test::TLogRecorder log;
  const std::string image = "roms.d/Game.v1.nes";
};

TEST_F(BatteryFileTest, RoundTripsThroughTheCurrentDirectory) {
  session.LoadCartridge(image);
  EXPECT_EQ(log.Lines.back(), "6502 engine started.");
  EXPECT_EQ(log.Lines[log.Lines.size() - 3], "A backed memory has been found.")
      << "no loading line while the file does not exist";
  machine.BusWrite(0x6000, 0x11);
  machine.BusWrite(0x7FFF, 0x22);
  session.FreeRom();

  const std::vector<std::uint8_t> saved = test::ReadBytes("Game.sav");
  ASSERT_EQ(saved.size(), 8192u);
  EXPECT_EQ(saved[0], 0x11);
  EXPECT_EQ(saved[8191], 0x22);
  EXPECT_EQ(machine.BatteryRam[0], 0) << "freeing clears battery RAM";

  session.LoadCartridge(image);
  EXPECT_EQ(machine.BusRead(0x6000), 0x11);
  EXPECT_EQ(machine.BusRead(0x7FFF), 0x22);
}

TEST_F(BatteryFileTest, ShortBatteryFileFillsOnlyTheFirstBytes) {
  test::WriteBytes("Game.sav", {1, 2, 3});
  machine.BatteryRam[3] = 9;  // not cleared first
  session.LoadCartridge(image);
  EXPECT_EQ(machine.BatteryRam[2], 3);
  EXPECT_EQ(machine.BatteryRam[3], 9);
}

TEST_F(BatteryFileTest, FailingWriteKeepsThePreviousFileAndStopsTheFree) {
  const std::vector<std::uint8_t> previous(8192, 0x77);
  test::WriteBytes("Game.sav", previous);
  session.LoadCartridge(image);
  machine.BusWrite(0x6000, 0x01);
  {
    const test::TFileSizeLimit diskFull(4096);
    EXPECT_THROW(session.FreeRom(), TFileError);
  }

  EXPECT_EQ(test::ReadBytes("Game.sav"), previous);
  EXPECT_EQ(FilesIn("."), (std::set<std::string>{"Game.sav", "roms.d"}))
      << "the half-written new file is removed";
  EXPECT_FALSE(session.CartridgeStarted());
  EXPECT_FALSE(session.EmulationRunning());
  EXPECT_EQ(machine.BatteryRam[0], 0x01) << "memories stay when the save fails";
  EXPECT_EQ(log.Lines.back(), "Saving backed memory file \"Game.sav\".");
}

TEST_F(BatteryFileTest, UnreadableBatteryFileEndsTheStart) {
  std::filesystem::create_directory("Game.sav");
  EXPECT_THROW(session.LoadCartridge(image), TFileError);
  EXPECT_EQ(log.Lines.back(), "Loading backed memory file \"Game.sav\".");
  EXPECT_FALSE(session.CartridgeStarted());
}

}  // namespace
}  // namespace zarvex

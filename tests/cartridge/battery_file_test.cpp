// Battery RAM kept in NAME.sav in the current directory across starts.
#include <gtest/gtest.h>

#include <algorithm>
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

// Drives whole sessions of the emulator with small generated images and checks the battery RAM in
// three places: on the machine's bus, in the .sav file and in the log. The usual path is to load
// an image, write to the RAM through the bus, then save or free the cartridge and look at the
// disk. The fixture's temporary folder serves as the current directory, where battery files go,
// while its usual image lies in a folder below. Folder listings are sets, so their order does not
// matter.
std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(BatteryFileName, TakesTheNameUpToItsFirstDot) {
  // The name is kept up to and including its first dot and "sav" is added: "Castle.rev2.nes" gives
  // "Castle." and then "Castle.sav". Without a dot nothing is kept, so "NoDot" gives just "sav".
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

// The temporary folder is declared first, so it exists before the emulator is built and goes after
// it. The image's name has two dots and its folder has one as well, so a name cut at the wrong dot
// or taken from the whole path would not give Game.sav.
class BatteryFileTest : public ::testing::Test {
 protected:
  BatteryFileTest() {
    machine.Host.Log = &log;
    std::filesystem::create_directory("roms.d");
    // 0x02 is the battery bit in the iNES header's flags; without it the cartridge has no RAM to
    // save.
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
  // Counted from the end: a loading line after this one would push it out of third-last place.
  EXPECT_EQ(log.Lines[log.Lines.size() - 3], "A backed memory has been found.")
      << "no loading line while the file does not exist";
  machine.BusWrite(0x6000, 0x11);
  // The window from 0x6000 to 0x7FFF is 8192 bytes, so these two writes land in the first and last
  // byte of the file, 0 and 8191.
  machine.BusWrite(0x7FFF, 0x22);
  session.FreeRom();

  const std::vector<std::uint8_t> saved = test::ReadBytes("Game.sav");
  ASSERT_EQ(saved.size(), 8192u);
  EXPECT_EQ(saved[0], 0x11);
  EXPECT_EQ(saved[8191], 0x22);
  // This also gives the second load its meaning: with the RAM cleared, the values read back can
  // only have come from the file.
  EXPECT_EQ(machine.BatteryRam[0], 0) << "freeing clears battery RAM";

  session.LoadCartridge(image);
  EXPECT_EQ(machine.BusRead(0x6000), 0x11);
  EXPECT_EQ(machine.BusRead(0x7FFF), 0x22);
}

// An owner that keeps the save itself: the battery file is neither read nor written, the RAM
// starts empty and is its to fill.
TEST_F(BatteryFileTest, WithBatteryFilesOffNoFileIsReadOrWritten) {
  // The bytes are not zero, so reading the file would show in the RAM and writing the empty RAM
  // would show in the file.
  const std::vector<std::uint8_t> kept(8192, 0x5A);
  test::WriteBytes("Game.sav", kept);
  session.SetBatteryFiles(false);
  session.LoadCartridge(image);
  ASSERT_TRUE(session.CartridgeStarted());
  EXPECT_EQ(std::count(log.Lines.begin(), log.Lines.end(), "A backed memory has been found."), 1);
  for (const std::string& line : log.Lines)
    EXPECT_EQ(line.find("backed memory file"), std::string::npos) << line;
  // A view, not a copy: the byte written through it below is seen on the bus. It is asked for
  // after the load because it is empty while no cartridge is started.
  const auto battery = session.BatteryRam();
  ASSERT_EQ(battery.size(), 8192u);
  EXPECT_EQ(std::count(battery.begin(), battery.end(), 0), 8192);
  battery[0] = 0x11;
  EXPECT_EQ(machine.BusRead(0x6000), 0x11) << "the owner's bytes are the cartridge's RAM";
  // Both the explicit save and the free would normally write the file, so both are called before
  // it is compared.
  session.SaveBattery();
  session.FreeRom();
  EXPECT_EQ(test::ReadBytes("Game.sav"), kept);
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"Game.sav", "roms.d"}));
  EXPECT_TRUE(session.BatteryRam().empty()) << "no cartridge started";

  test::WriteBytes("plain.nes", test::BuildInes(1, 1, 0));
  session.LoadCartridge("plain.nes");
  EXPECT_TRUE(session.BatteryRam().empty()) << "a cartridge without a battery";
  EXPECT_EQ(session.WorkRam().size(), 2048u);
}

TEST_F(BatteryFileTest, ShortBatteryFileFillsOnlyTheFirstBytes) {
  test::WriteBytes("Game.sav", {1, 2, 3});
  // Placed just past the three bytes of the file. Loading overwrites 0 to 2 and leaves this one,
  // so a short file does not mean zeros after its end.
  machine.BatteryRam[3] = 9;  // not cleared first
  session.LoadCartridge(image);
  EXPECT_EQ(machine.BatteryRam[2], 3);
  EXPECT_EQ(machine.BatteryRam[3], 9);
}

TEST_F(BatteryFileTest, FailingWriteKeepsThePreviousFileAndStopsTheFree) {
  if (!test::TFileSizeLimit::Supported()) GTEST_SKIP() << "no file-size limit here";
  const std::vector<std::uint8_t> previous(8192, 0x77);
  test::WriteBytes("Game.sav", previous);
  session.LoadCartridge(image);
  machine.BusWrite(0x6000, 0x01);
  {
    // Half of the 8192 bytes fit, so the write fails in the middle. The inner block ends the limit
    // before the checks read and list files.
    const test::TFileSizeLimit diskFull(4096);
    EXPECT_THROW(session.FreeRom(), TFileError);
  }

  EXPECT_EQ(test::ReadBytes("Game.sav"), previous);
  EXPECT_EQ(FilesIn("."), (std::set<std::string>{"Game.sav", "roms.d"}))
      << "the half-written new file is removed";
  // The free stops part way: the cartridge is already down, but the RAM has not been cleared.
  // Saving has to come before clearing, or a failed save would lose the player's data.
  EXPECT_FALSE(session.CartridgeStarted());
  EXPECT_FALSE(session.EmulationRunning());
  EXPECT_EQ(machine.BatteryRam[0], 0x01) << "memories stay when the save fails";
  EXPECT_EQ(log.Lines.back(), "Saving backed memory file \"Game.sav\".");
}

// Only the platform's separators divide a path: on Linux "\\" and ":" belong to the name, so
// images in different folders cannot come to share a battery file through them.
TEST_F(BatteryFileTest, TheNameIsWhatFollowsTheLastSlash) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows \\ and : separate folders too";
#endif
  // The folder goes first, then the first-dot rule applies to what is left: "roms.d/a\b.v2.nes"
  // becomes "a\b.v2.nes" and then "a\b.sav".
  const std::pair<const char*, const char*> cases[] = {
      {"roms.d/dir:game.nes", "dir:game.sav"},
      {"roms.d/a\\b.v2.nes", "a\\b.sav"},
      {"roms.d/C:Castle.nes", "C:Castle.sav"},
  };
  for (const auto& [rom, battery] : cases) {
    SCOPED_TRACE(rom);
    test::WriteBytes(rom, test::BuildInes(1, 1, 0x02));
    session.LoadCartridge(rom);
    EXPECT_EQ(session.Cartridge().RomFileName, std::filesystem::path(rom).filename());
    machine.BusWrite(0x6000, 0x5A);
    session.FreeRom();
    EXPECT_EQ(test::ReadBytes(battery)[0], 0x5A);
  }
  EXPECT_EQ(FilesIn("."),
            (std::set<std::string>{"C:Castle.sav", "a\\b.sav", "dir:game.sav", "roms.d"}));
}

struct SameFileCase {
  const char* name;
  const char* image;     // the path the cartridge is loaded from
  const char* linkedAs;  // a link to the image made under this name, or nullptr
  const char* battery;
  bool refused;
};

// An image whose battery file would be the image itself runs without a battery file: its bytes
// are never read as battery RAM nor overwritten by it. The check is by identity, not by name.
TEST_F(BatteryFileTest, AnImageIsNeverItsOwnBatteryFile) {
#ifdef _WIN32
  GTEST_SKIP() << "the cases make symbolic links, which Windows gives only to some users";
#endif
  // In the second row a name without a dot gives "sav", the image itself. In the third the names
  // differ but the link leads back to the image. The last has the same file name in another
  // folder, so its battery file is a separate one and is written as usual.
  const SameFileCase cases[] = {
      {"namedSav", "Game.sav", nullptr, "Game.sav", true},
      {"namedSavWithoutADot", "sav", nullptr, "sav", true},
      {"batteryNameLinksToTheImage", "roms.d/Castle.nes", "Castle.sav", "Castle.sav", true},
      {"savInAnotherFolder", "roms.d/Other.sav", nullptr, "Other.sav", false},
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = test::BuildInes(1, 1, 0x02);
    test::WriteBytes(c.image, bytes);
    if (c.linkedAs != nullptr) {
      std::filesystem::create_symlink(std::filesystem::absolute(c.image), c.linkedAs);
    }
    // The log is shared by all rows and the lines are counted below, so it has to start empty for
    // each of them.
    log.Lines.clear();
    session.LoadCartridge(c.image);
    ASSERT_TRUE(session.CartridgeStarted());
    // Makes the RAM worth saving: if it were written after all, the image's bytes would no longer
    // match.
    machine.BusWrite(0x6000, 0xA5);
    session.FreeRom();

    const std::string refusal = std::string("The backed memory file \"") + c.battery +
                                "\" is the cartridge image itself: running without it.";
    const auto count = [&](const std::string& line) {
      return std::count(log.Lines.begin(), log.Lines.end(), line);
    };
    EXPECT_EQ(test::ReadBytes(c.image), bytes);
    if (c.refused) {
      EXPECT_EQ(count(refusal), 1);
      EXPECT_EQ(count("Saving backed memory file \"" + std::string(c.battery) + "\"."), 0);
      EXPECT_EQ(count("Cartridge discharged."), 1);
    } else {
      EXPECT_EQ(count(refusal), 0);
      EXPECT_EQ(test::ReadBytes(c.battery)[0], 0xA5);
    }
  }
}

TEST_F(BatteryFileTest, SavingAtTheSessionsEndKeepsTheCartridgeRunning) {
  if (!test::TFileSizeLimit::Supported()) GTEST_SKIP() << "no file-size limit here";
  session.LoadCartridge(image);
  machine.BusWrite(0x6000, 0x42);
  session.SaveBattery();
  EXPECT_EQ(test::ReadBytes("Game.sav")[0], 0x42);
  EXPECT_TRUE(session.CartridgeStarted());
  EXPECT_EQ(machine.BusRead(0x6000), 0x42) << "nothing is cleared";
  EXPECT_EQ(log.Lines.back(), "Saving backed memory file \"Game.sav\".");

  // A new value tells the two saves apart: after the failed one the file must still hold 0x42
  // while the RAM holds 0x43.
  machine.BusWrite(0x6000, 0x43);
  {
    const test::TFileSizeLimit diskFull(4096);
    EXPECT_THROW(session.SaveBattery(), TFileError);
  }
  EXPECT_TRUE(session.CartridgeStarted()) << "a failed save does not take the cartridge down";
  EXPECT_EQ(test::ReadBytes("Game.sav")[0], 0x42);
  // With the limit gone the same RAM is saved by the free, so the failed attempt cost nothing but
  // the attempt.
  session.FreeRom();
  EXPECT_EQ(test::ReadBytes("Game.sav")[0], 0x43);
}

TEST_F(BatteryFileTest, UnreadableBatteryFileEndsTheStart) {
  // A folder under the battery file's name exists but cannot be read as one. A missing file is an
  // ordinary first start, but this is an error that must not be taken for empty RAM.
  std::filesystem::create_directory("Game.sav");
  EXPECT_THROW(session.LoadCartridge(image), TFileError);
  // The loading line is written before the file is opened, and nothing follows it because the
  // start goes no further.
  EXPECT_EQ(log.Lines.back(), "Loading backed memory file \"Game.sav\".");
  EXPECT_FALSE(session.CartridgeStarted());
}

}  // namespace
}  // namespace zarvex

// Reading iNES images and the start and free sequences, as the log console reports them.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileIo.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

using Lines = std::vector<std::string>;

// The constructor body runs after all the members are built, so log and midi already exist when
// the machine receives their addresses, although they are declared after the rig. Each test gets a
// fixture of its own and so starts with an empty log and with no cartridge started.
class CartridgeLoadTest : public ::testing::Test {
 protected:
  CartridgeLoadTest() {
    machine.Host.Log = &log;
    machine.Sound.Midi = &midi;
  }
  // Returns the path with the temporary directory in front. The log lines expected by the tests
  // hold only the bare file name, so they also show that the loader strips the folder.
  std::string Image(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir.Path() / name).string();
    test::WriteBytes(path, bytes);
    return path;
  }

  test::TTempDir dir;
  test::TEmulatorRig rig;
  // Both references are bound from rig, so they must stay declared after it: members are
  // initialised in the order of their declaration.
  Machine& machine = rig.machine;
  TEmulator& session = rig.emulator;
  test::TLogRecorder log;
  test::TRecordingMidi midi;
};

TEST_F(CartridgeLoadTest, FullStartWithBatteryFileLogsEveryStepInOrder) {
  // The fill value is not zero, so the checks below can tell a loaded file from cleared memory.
  // The file must exist before the load, since the start sequence itself looks for it.
  std::vector<std::uint8_t> battery(8192, 0x5A);
  test::WriteBytes("Castle.sav", battery);
  // In 0x12 the low nibble sets bit 1, the battery, and the high nibble gives mapper 1. Two PRG
  // pages of 16 KiB and one CHR page of 8 KiB make the 40 Kb in the log.
  session.LoadCartridge(Image("Castle.nes", test::BuildInes(2, 1, 0x12)));

  // The whole log is compared, so an extra, missing or moved line fails the test. The empty first
  // line belongs to the load itself.
  EXPECT_EQ(log.Lines,
            (Lines{"", "Loading Cartridge : \"Castle.nes\".", "iNES file format found.",
                   "[2] of PRG Rom", "[1] of CHR Ram", "Size of the cartridge : [40 Kb]",
                   "A backed memory has been found.", "Loading backed memory file \"Castle.sav\".",
                   "Resetting 6502 engine ...", "6502 engine started."}));
  EXPECT_TRUE(session.CartridgeStarted());
  EXPECT_EQ(session.Cartridge().MapperNumber, 1);
  EXPECT_EQ(machine.BatteryRam[0], 0x5A);
  EXPECT_EQ(machine.BusFetch(0x6000), 0x5A) << "a battery maps $6000-$7FFF for fetches";
  EXPECT_EQ(midi.Opens, 1);
}

struct HeaderCase {
  const char* name;
  // May hold fewer than 16 bytes: the tests extend it with zeros, so a byte left out counts as
  // zero.
  std::vector<std::uint8_t> header;  // bytes 0-15
  // Only the end of the log is compared with these, so a case lists just the lines it is about.
  std::vector<std::string> lastLines;
  bool started;
  // A negative value means that the mapper number is not checked, as for a file whose signature is
  // refused.
  int mapper;
  friend void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }
};

class HeaderTest : public CartridgeLoadTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, HeaderDecidesWhatStarts) {
  const HeaderCase& c = GetParam();
  std::vector<std::uint8_t> bytes = c.header;
  // Every case gets the same 40976 bytes (16 + 32768 + 8192), whatever its page counts say. That
  // is enough for each header in the list, so none of these cases runs into the end of the file.
  bytes.resize(16 + 2 * 16384 + 8192, 0);
  session.LoadCartridge(Image("game.nes", bytes));
  // Must be an ASSERT: with a shorter log, the subtraction below would form an iterator before the
  // start of the vector.
  ASSERT_GE(log.Lines.size(), c.lastLines.size());
  EXPECT_EQ(Lines(log.Lines.end() - static_cast<long>(c.lastLines.size()), log.Lines.end()),
            c.lastLines);
  EXPECT_EQ(session.CartridgeStarted(), c.started);
  if (c.mapper >= 0) {
    EXPECT_EQ(session.Cartridge().MapperNumber, c.mapper);
  }
}

// The same bytes handed over in memory, as a frontend does, start the same way.
TEST_P(HeaderTest, AnImageInMemoryStartsAsItsFileDoes) {
  std::vector<std::uint8_t> bytes = GetParam().header;
  bytes.resize(16 + 2 * 16384 + 8192, 0);
  // Gives the data a pattern, such as 112 at n = 16. Because 7 is odd, the values repeat only
  // after 256 bytes, so an image shifted by fewer bytes would not compare equal.
  for (std::size_t n = 16; n < bytes.size(); ++n) bytes[n] = static_cast<std::uint8_t>(n * 7);
  session.LoadCartridge(Image("game.nes", bytes));
  const Lines fromFile = log.Lines;
  const bool startedFromFile = session.CartridgeStarted();
  // Plain auto makes copies here. They are needed because FreeRom empties the banks' images before
  // the second load.
  const auto prg = machine.Board.Banks.PrgImage;
  const auto chr = machine.Board.Banks.ChrImage;
  // Freeing comes before clearing the log, since it may add lines of its own. Without it the
  // second load would first discharge the running cartridge, and its log would differ from the
  // first.
  session.FreeRom();
  log.Lines.clear();

  // The folder in this path does not exist for the test and must not show in the log, which has to
  // equal the one from the file.
  session.LoadCartridgeImage("/somewhere/game.nes", bytes);
  EXPECT_EQ(log.Lines, fromFile);
  EXPECT_EQ(session.CartridgeStarted(), startedFromFile);
  EXPECT_EQ(machine.Board.Banks.PrgImage, prg);
  EXPECT_EQ(machine.Board.Banks.ChrImage, chr);
}

// Bytes 6 and 7 each give a nibble of the mapper: 0x10 and 0x10 make 1 + 16 = 17. When byte 8 is
// not zero, byte 7 is left out: 'D' is 0x44 and would turn mapper 2 into 66. A cartridge that is
// refused for its mapper or for having no PRG pages still keeps its mapper number, which is why
// those cases check it.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    ::testing::Values(HeaderCase{"lowerCaseSignature",
                                 {'n', 'e', 's', 0x1A, 1, 1},
                                 {"Loading Cartridge : \"game.nes\".", "Unsupported file format."},
                                 false,
                                 -1},
                      HeaderCase{
                          "textInBytes7To15IgnoresByte7",
                          {'N', 'E', 'S', 0x1A, 1, 1, 0x20, 'D', 'i', 's', 'k', 'D', 'u', 'd', 'e'},
                          {"Resetting 6502 engine ...", "6502 engine started."},
                          true,
                          2},
                      HeaderCase{"byte7HighNibbleCountsWhenByte8IsZero",
                                 {'N', 'E', 'S', 0x1A, 1, 1, 0x10, 0x10},
                                 {"[1] of CHR Ram", "Size of the cartridge : [24 Kb]",
                                  "* iNES mapper #17 not supported."},
                                 false,
                                 17},
                      HeaderCase{"noChrPages",
                                 {'N', 'E', 'S', 0x1A, 2, 0},
                                 {"[0] of CHR Ram", "Size of the cartridge : [32 Kb]",
                                  "Resetting 6502 engine ...", "6502 engine started."},
                                 true,
                                 0},
                      HeaderCase{"mapper4",
                                 {'N', 'E', 'S', 0x1A, 1, 1, 0x40},
                                 {"* iNES mapper #4 not supported."},
                                 false,
                                 4},
                      HeaderCase{"noPrgPagesStopsAfterTheHeaderLines",
                                 {'N', 'E', 'S', 0x1A, 0, 1},
                                 {"Size of the cartridge : [8 Kb]",
                                  "The cartridge holds no PRG Rom: nothing to run."},
                                 false,
                                 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CartridgeLoadTest, TrainerBytesBecomeTheFirstPrgBytes) {
  std::vector<std::uint8_t> bytes = test::BuildInes(1, 1, 0x04);
  // These are the 512 bytes straight after the header. The loader does not skip them, so they land
  // at $8000-$81FF, and $8200 shows the first byte behind them, which is still 0 from page 0.
  for (int i = 0; i < 512; ++i) bytes[16 + i] = 0xEE;
  session.LoadCartridge(Image("trainer.nes", bytes));
  EXPECT_TRUE(session.CartridgeStarted());
  EXPECT_EQ(machine.BusRead(0x8000), 0xEE);
  EXPECT_EQ(machine.BusRead(0x8200), 0x00);
}

TEST_F(CartridgeLoadTest, MissingBytesOfAShortFileReadAsZero) {
  // Seventeen bytes: a header that promises two PRG pages and one CHR page, then a single PRG
  // byte, 7. All the rest has to be filled in by the loader.
  const std::vector<std::uint8_t> bytes = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0,
                                           0,   0,   0,   0,    0, 0, 0, 7};
  // The second round loads over the cartridge that the first one left running.
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "from the file");
    if (inMemory) {
      session.LoadCartridgeImage("short.nes", bytes);
    } else {
      session.LoadCartridge(Image("short.nes", bytes));
    }
    EXPECT_TRUE(session.CartridgeStarted());
    EXPECT_EQ(machine.Board.Banks.PrgImage.size(), 2u * 16384);
    EXPECT_EQ(machine.BusRead(0x8000), 7);
    EXPECT_EQ(machine.BusRead(0x8001), 0);
    // $1FFF is the last byte of the 8 KiB CHR page, of which the file holds nothing.
    EXPECT_EQ(machine.ReadPattern(0x1FFF), 0);
  }
}

TEST_F(CartridgeLoadTest, FileErrorsEndTheStartWithTheSystemsReason) {
  // A directory is a path that exists but cannot be read as a file, so it fails differently from a
  // missing name.
  std::filesystem::create_directory("folder.nes");
  for (const char* path : {"missing.nes", "folder.nes"}) {
    log.Lines.clear();
    try {
      session.LoadCartridge(path);
      // Reached only when no exception was thrown. An exception of another type is not caught here
      // and fails the test too.
      ADD_FAILURE() << path << " loaded";
    } catch (const TFileError& error) {
      EXPECT_EQ(error.Path(), path);
      EXPECT_FALSE(error.Reason().empty());
    }
    // The reason travels in the exception alone: nothing is logged after the line that announces
    // the load.
    EXPECT_EQ(log.Lines.back(), "Loading Cartridge : \"" + std::string(path) + "\".");
    EXPECT_FALSE(session.CartridgeStarted());
  }
}

TEST_F(CartridgeLoadTest, FreeRomTakesTheCartridgeDownAndLoadFreesTheRunningOne) {
  session.LoadCartridge(Image("first.nes", test::BuildInes(1, 1, 0x02)));
  // Leaves marks in work RAM and video memory. They are checked at the end, after the second load
  // and FreeRom.
  machine.BusWrite(0x0010, 1);
  machine.VideoMemory[0x2000] = 1;
  // Cleared so that the first four lines are those of the second load: saving and discharging the
  // old cartridge must come before announcing the new one.
  log.Lines.clear();
  session.LoadCartridge(Image("second.nes", test::BuildInes(1, 1)));
  ASSERT_GE(log.Lines.size(), 4u);
  EXPECT_EQ(Lines(log.Lines.begin(), log.Lines.begin() + 4),
            (Lines{"Saving backed memory file \"first.sav\".", "Cartridge discharged.", "",
                   "Loading Cartridge : \"second.nes\"."}));
  EXPECT_EQ(midi.Closes, 1);

  session.FreeRom();
  EXPECT_EQ(log.Lines.back(), "Cartridge discharged.");
  EXPECT_FALSE(session.CartridgeStarted());
  EXPECT_TRUE(session.Cartridge().RomFileName.empty());
  EXPECT_TRUE(machine.Board.Banks.PrgImage.empty());
  EXPECT_TRUE(IsEmpty(machine.Board.Banks.CpuPage(0)));
  EXPECT_TRUE(IsEmpty(machine.Board.Banks.CpuPage(7)));
  EXPECT_EQ(machine.WorkRam[0x10], 0);
  EXPECT_EQ(machine.VideoMemory[0x2000], 0);
  EXPECT_EQ(session.Cartridge().PrgPages, 1) << "the header fields of the last image stay";

  // The count is taken after the first FreeRom, so a second one that logged anything would show.
  const std::size_t lines = log.Lines.size();
  session.FreeRom();
  EXPECT_EQ(log.Lines.size(), lines) << "Free ROM with nothing started does nothing";
}

TEST_F(CartridgeLoadTest, ResetKeepsMemoriesAndBanks) {
  session.LoadCartridge(Image("mmc1.nes", test::BuildInes(4, 1, 0x10)));
  machine.BusWrite(0x0200, 0x33);
  // Sends 2 to the MMC1, lowest bit first: 0, 1, 0, 0, 0. This puts PRG page 2 at $8000 in place
  // of page 0 of the starting layout, so a reset that restored the banks would be noticed.
  for (int bit = 0; bit < 5; ++bit) machine.BusWrite(0xE000, (2 >> bit) & 1);
  const std::uint8_t shown = machine.BusRead(0x8000);
  // Set to 0 so that the 1 found after the reset must come from the reset itself.
  machine.DiscardRead = 0;
  session.Reset();
  EXPECT_EQ(log.Lines.back(), "Resetting 6502 engine ...");
  EXPECT_EQ(machine.WorkRam[0x200], 0x33);
  EXPECT_EQ(machine.BusRead(0x8000), shown);
  EXPECT_EQ(machine.DiscardRead, 1);
}

}  // namespace
}  // namespace zarvex

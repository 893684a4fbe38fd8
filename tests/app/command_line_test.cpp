// The programs' command lines: zarvex's options, and archives in both programs (zarvex-run's
// --entry); malformed lines and bad combinations end with status 64 before anything starts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DesktopOptions.h"
#include "archive/ArchiveWriter.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

using test::RunZarvexRun;
using Arguments = std::vector<std::string>;

// One command line and its outcome. `expected` is compared only when `error` is empty, so the
// failing cases leave it at its defaults.
struct DesktopCase {
  const char* name;
  Arguments arguments;
  const char* error;  // its start; empty: parsed
  TDesktopOptions expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// check fails.
void PrintTo(const DesktopCase& c, std::ostream* out) {
  *out << c.name;
}

// A slot of -1 is what the cases expect when no --slot is given; 0 cannot serve for that, being a
// valid slot.
TDesktopOptions Options(std::string rom, std::string state, int slot, bool fullScreen,
                        bool userSaves = false) {
  TDesktopOptions options;
  options.RomPath = std::move(rom);
  options.LoadStatePath = std::move(state);
  options.Slot = slot;
  options.FullScreen = fullScreen;
  options.UserSaves = userSaves;
  return options;
}

// An empty argument is not the same as none: {} parses, while {""} is refused as an empty ROM
// path, and an empty --load-state value counts as missing. --fullscreen may stand alone, but
// --load-state and --slot each need a ROM.
const DesktopCase kDesktopCases[] = {
    {"nothing", {}, "", Options("", "", -1, false)},
    {"romOnly", {"game.zip"}, "", Options("game.zip", "", -1, false)},
    {"everything",
     {"--fullscreen", "--user-saves", "--load-state", "a.st", "game.nes"},
     "",
     Options("game.nes", "a.st", -1, true, true)},
    {"slotAfterRom", {"game.nes", "--slot", "7"}, "", Options("game.nes", "", 7, false)},
    {"fullScreenWithoutRom", {"--fullscreen"}, "", Options("", "", -1, true)},
    {"stateAndSlot",
     {"--load-state", "a.st", "--slot", "1", "game.nes"},
     "--load-state and --slot cannot be given together",
     {}},
    {"stateWithoutRom", {"--load-state", "a.st"}, "--load-state needs a ROM", {}},
    {"slotWithoutRom", {"--slot", "2"}, "--slot needs a ROM", {}},
    {"slotOutOfRange", {"--slot", "10", "game.nes"}, "--slot needs a slot from 0 to 9", {}},
    {"slotNotANumber", {"--slot", "x", "game.nes"}, "--slot needs a slot from 0 to 9", {}},
    {"slotMissing", {"game.nes", "--slot"}, "--slot needs a value", {}},
    {"stateEmpty", {"--load-state", "", "game.nes"}, "--load-state needs a value", {}},
    {"twoRoms", {"a.nes", "b.nes"}, "unexpected argument \"b.nes\"", {}},
    {"unknownOption", {"--colour", "a.nes"}, "unexpected argument \"--colour\"", {}},
    {"emptyRom", {""}, "the ROM path is empty", {}},
};

class DesktopOptionsTest : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(DesktopOptionsTest, ParsesOrSaysWhatIsWrong) {
  const DesktopCase& c = GetParam();
  std::string error;
  const TDesktopOptions options = ParseDesktopOptions(c.arguments, error);
  // rfind from position 0 matches only at the start, so a case may give just the beginning of its
  // message. An empty c.error matches every text here, which is why the next check is needed to
  // catch an unexpected error.
  EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  EXPECT_EQ(error.empty(), *c.error == '\0') << error;
  if (!error.empty()) return;
  EXPECT_EQ(options.RomPath, c.expected.RomPath);
  EXPECT_EQ(options.LoadStatePath, c.expected.LoadStatePath);
  EXPECT_EQ(options.Slot, c.expected.Slot);
  EXPECT_EQ(options.FullScreen, c.expected.FullScreen);
  EXPECT_EQ(options.UserSaves, c.expected.UserSaves);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(CommandLines, DesktopOptionsTest, ::testing::ValuesIn(kDesktopCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The program itself: a bad line ends it with 64 and a message, before any window or display is
// needed; --help shows the options.
TEST(DesktopCommandLine, BadCombinationsEndWithStatus64AndHelpShowsTheOptions) {
  test::TTempDir dir;
  for (const Arguments& arguments :
       {Arguments{"--load-state", "a.st", "--slot", "1", "game.nes"}, Arguments{"--slot", "3"},
        Arguments{"--load-state", "a.st"}, Arguments{"--slot", "12", "game.nes"},
        Arguments{"a.nes", "b.nes"}}) {
    // Attached to the checks so that a failure tells which of the command lines caused it.
    const std::string shown = testing::PrintToString(arguments);
    test::TChildProgram program(ZARVEX_PATH, arguments, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(program.Wait(std::chrono::seconds(20)), 64) << shown;
    EXPECT_TRUE(program.Err().starts_with("zarvex: ")) << shown << program.Err();
    EXPECT_NE(program.Err().find("(see zarvex --help)"), std::string::npos) << program.Err();
  }
  test::TChildProgram help(ZARVEX_PATH, {"--help"});
  ASSERT_EQ(help.Wait(std::chrono::seconds(20)), 0);
  for (const char* option : {"--fullscreen", "--load-state FILE", "--slot N", "--user-saves"}) {
    EXPECT_NE(help.Out().find(option), std::string::npos) << option;
  }
}

class RunnerArchiveTest : public ::testing::Test {
 protected:
  RunnerArchiveTest() {
    const std::vector<std::uint8_t> battery = test::ReadBytes(test::TestRom("battery_starts"));
    const std::vector<std::uint8_t> boot = test::ReadBytes(test::TestRom("boot"));
    std::filesystem::create_directory("roms");
    test::WriteArchive("roms/one.7z", test::TArchiveFormat::SevenZip,
                       {{"saves/Keeper.v2.nes", battery}});
    test::WriteArchive("roms/two.zip", test::TArchiveFormat::Zip,
                       {{"boot.nes", boot}, {"games/Keeper.nes", battery}});
  }
  // As a member it is constructed before the constructor's body writes the relative paths, and it
  // outlives the test's own body.
  test::TTempDir dir;
};

// The battery file's name drops the entry's directory and everything from its first dot, so
// saves/Keeper.v2.nes and games/Keeper.nes both lead to Keeper.sav, in the current directory
// rather than beside the archive.
TEST_F(RunnerArchiveTest, RunsTheArchivesImageAndKeepsItsBatteryWhereAnImagesGoes) {
  const auto one = RunZarvexRun({"roms/one.7z", "--frames", "2"});
  ASSERT_EQ(one.ExitStatus, 0) << one.Err;
  // The entry is shown with its path, the archive by its file name alone: roms/one.7z appears as
  // one.7z.
  EXPECT_EQ(one.OutLines()[1],
            "Loading Cartridge : \"saves/Keeper.v2.nes\" in archive \"one.7z\".");
  ASSERT_TRUE(std::filesystem::exists("Keeper.sav"));
  // The image's first battery byte counts its starts: 1 after this run, 2 after the next.
  EXPECT_EQ(test::ReadBytes("Keeper.sav")[0], 1);

  // Has to follow the first run, since it goes on from the Keeper.sav left there. With a separate
  // battery file the count would be 1 again.
  const auto chosen =
      RunZarvexRun({"roms/two.zip", "--entry", "games/Keeper.nes", "--frames", "2"});
  ASSERT_EQ(chosen.ExitStatus, 0) << chosen.Err;
  EXPECT_EQ(test::ReadBytes("Keeper.sav")[0], 2) << "the same game's battery file, started again";
}

// Unlike in DesktopCase, `errorText` may stand anywhere in the error output, and `name` may
// contain spaces because it is only a trace label.
struct RunnerArchiveFailure {
  const char* name;
  Arguments arguments;
  int exitStatus;
  const char* errorText;
};

TEST_F(RunnerArchiveTest, ArchiveFailuresSayWhyWithTheirStatus) {
  // The bytes begin with a ZIP local file header's signature but end after 8 of the header's 30
  // fixed bytes, so the file looks like an archive and cannot be read as one.
  test::WriteBytes("roms/damaged.zip", {'P', 'K', 3, 4, 0, 0, 0, 0});
  // Status 64 is for a command line that has to be changed, which includes leaving the choice open
  // between two images; 1 is for files that do not hold what was asked. An entry must be given
  // with its full path: "Keeper.nes" does not find "games/Keeper.nes".
  const RunnerArchiveFailure cases[] = {
      {"several without --entry",
       {"roms/two.zip"},
       64,
       "zarvex-run: \"roms/two.zip\" holds 2 iNES images; choose one with --entry NAME:\n"
       "  boot.nes\n  games/Keeper.nes\n"},
      {"an entry that is not there",
       {"roms/two.zip", "--entry", "Keeper.nes"},
       1,
       "holds no iNES image named \"Keeper.nes\"; it holds \"boot.nes\", \"games/Keeper.nes\""},
      {"an empty entry", {"roms/two.zip", "--entry", ""}, 64, "--entry needs a value"},
      {"an entry of a plain image",
       {test::TestRom("boot"), "--entry", "boot.nes"},
       1,
       "is not an archive"},
      {"a damaged archive", {"roms/damaged.zip"}, 1, "\"roms/damaged.zip\": is a damaged archive"},
  };
  for (const RunnerArchiveFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = RunZarvexRun(c.arguments);
    EXPECT_EQ(result.ExitStatus, c.exitStatus);
    EXPECT_NE(result.Err.find(c.errorText), std::string::npos) << result.Err;
  }
  // Checked once after the loop for all the cases together. The fixture creates neither file, so
  // one found here would come from a run above.
  EXPECT_FALSE(std::filesystem::exists("Keeper.sav")) << "nothing ran";
  EXPECT_FALSE(std::filesystem::exists("boot.sav"));
}

}  // namespace
}  // namespace zarvex

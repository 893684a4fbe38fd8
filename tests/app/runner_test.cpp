// zarvex-run end to end: its output, exit statuses and files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/HeadlessHost.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "sound/MelodyExpectations.h"
#include "sound/SoundFontPath.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"
#include "video/PngFile.h"

namespace zarvex {
namespace {

using test::RunZarvexRun;

// Fixes the whole log of a short run, line by line and in order, so a line added, dropped or moved
// fails here. The 24 Kb are one 16 KB PRG bank plus the 8 KB of CHR RAM.
TEST(Runner, RunsACartridgeForItsFramesAndFreesIt) {
  test::TTempDir dir;
  const auto result = RunZarvexRun({test::TestRom("boot"), "--frames", "5"});
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  EXPECT_EQ(result.OutLines(),
            (std::vector<std::string>{
                "", "Loading Cartridge : \"boot.nes\".", "iNES file format found.",
                "[1] of PRG Rom", "[1] of CHR Ram", "Size of the cartridge : [24 Kb]",
                "Resetting 6502 engine ...", "6502 engine started.", "Cartridge discharged."}));
  EXPECT_TRUE(result.Err.empty()) << result.Err;
}

TEST(Runner, QuietPrintsNothingAndBenchEndsWithTheFrameRate) {
  test::TTempDir dir;
  const auto quiet = RunZarvexRun({test::TestRom("boot"), "--frames", "3", "--quiet"});
  EXPECT_EQ(quiet.ExitStatus, 0);
  EXPECT_EQ(quiet.Out, "");
  const auto bench = RunZarvexRun({test::TestRom("boot"), "--frames", "30", "--bench", "--quiet"});
  EXPECT_EQ(bench.ExitStatus, 0);
  const std::string suffix = " emulated frames per second\n";
  // Must hold before the next line runs: what stands in front of the suffix goes to std::stod,
  // which throws when it finds no number there. With --quiet no log line comes before the figure.
  ASSERT_TRUE(bench.Out.ends_with(suffix)) << bench.Out;
  EXPECT_GT(std::stod(bench.Out.substr(0, bench.Out.size() - suffix.size())), 0.0) << bench.Out;
}

// The frame buffer after running a cartridge in this process, as zarvex-run does.
TFrameBuffer FrameAfter(const std::string& rom, int frames) {
  test::TEmulatorRig rig;
  Machine& machine = rig.machine;
  TEmulator& session = rig.emulator;
  THeadlessHost host(frames, true);
  // LoadCartridge below does not return until the run is over, so this hook is what ends it.
  // PauseOrRun is asked for only while the emulation still runs; a call after the stop does
  // nothing.
  host.OnFrameLimit = [&] {
    if (session.EmulationRunning()) session.PauseOrRun();
  };
  // One host takes all three roles and has to be linked before LoadCartridge: the frames are run
  // inside that call.
  machine.Host.Log = &host;
  machine.Host.Display = &host;
  machine.Host.Pump = &host;
  session.LoadCartridge(rom);
  // Returned by value, so the picture outlives the rig, which goes at the end of this function.
  return machine.FrameBuffer;
}

TEST(Runner, ScreenshotIsAnEightBitBmpOfTheFrameBuffer) {
  test::TTempDir dir;
  const std::string rom = test::TestRom("runner_picture");
  const auto result = RunZarvexRun({rom, "--frames", "20", "--screenshot", "shot.bmp", "--quiet"});
  ASSERT_EQ(result.ExitStatus, 0) << result.Err;

  const std::vector<std::uint8_t> bmp = test::ReadBytes("shot.bmp");
  // 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes make 1078; the
  // 256 x 240 pixels at a byte each add 61440.
  ASSERT_EQ(bmp.size(), 62518u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(bmp[28], 8) << "bits per pixel";
  // The offset of the pixels is stored low byte first. Its check against 1078 must stop the test
  // on failure, since the loop below indexes the file with it.
  const std::size_t pixels = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | bmp[13] << 24;
  ASSERT_EQ(pixels, 62518u - 256u * 240u);

  const TFrameBuffer expected = FrameAfter(rom, 20);
  // Counted rather than expected pixel by pixel, so that a wrong picture gives one failure with
  // its extent instead of up to 61440 of them.
  int differences = 0;
  for (int y = 0; y < FrameHeight; ++y) {
    // A BMP keeps its bottom row first: y = 0 is the last row, from 1078 + 239 * 256 = 62262 to
    // the end of the file at 62518. Rows of 256 bytes are already a multiple of four, so there is
    // no padding to skip.
    const std::uint8_t* row = &bmp[pixels + static_cast<std::size_t>(FrameHeight - 1 - y) * 256];
    for (int x = 0; x < FrameWidth; ++x) differences += row[x] != expected.At(x, y);
  }
  EXPECT_EQ(differences, 0);
  // Without this, two blank pictures would agree and the comparison above would prove nothing.
  EXPECT_NE(expected.At(8, 0), expected.At(0, 0)) << "the cartridge draws a picture";
}

// A name ending in .png, in any case, gives a PNG of the same frame; the BMP stays as it was.
TEST(Runner, ScreenshotByThePngSuffixIsAPng) {
  test::TTempDir dir;
  const std::string rom = test::TestRom("runner_picture");
  const auto result = RunZarvexRun({rom, "--frames", "20", "--screenshot", "Shot.PNG", "--quiet"});
  ASSERT_EQ(result.ExitStatus, 0) << result.Err;
  // Compares the files byte for byte, not just the pixels, so the runner has to encode with the
  // same settings as EncodePng does here.
  EXPECT_EQ(test::ReadBytes("Shot.PNG"), EncodePng(FrameAfter(rom, 20)));
}

TEST(Runner, UnwritableScreenshotIsAFileError) {
  test::TTempDir dir;
  // The directories do not exist in the fresh folder, and the runner is expected to report that
  // rather than create them. Status 1 stands for a file that failed, 64 for a bad command line or
  // script.
  const auto result = RunZarvexRun(
      {test::TestRom("runner_picture"), "--frames", "2", "--screenshot", "no/such/dir/shot.bmp"});
  EXPECT_EQ(result.ExitStatus, 1);
  EXPECT_NE(result.Err.find("no/such/dir/shot.bmp"), std::string::npos) << result.Err;
}

TEST(Runner, InputScriptHoldsButtonsFromItsFrames) {
  test::TTempDir dir;
  {
    // The inner block closes the stream, so the script is completely on disk before the runner
    // reads it.
    std::ofstream script("moves.txt");
    // A line gives a frame, a pad and the buttons held from then until that pad's next line; names
    // may be in either case and a dash lets go of everything. RIGHT reads as 0x80 in frames 2 and
    // 3, A with LEFT as 0x01 + 0x40 = 0x41 in frames 4 and 5, and from frame 6 pad 1 is back at 0.
    // START on pad 2 must not show in pad 1's bytes.
    script << "# walk right, then jump while walking left\n"
              "2 1 RIGHT\n"
              "4 1 a left\n"
              "6 1 -\n"
              "6 2 START\n";
  }
  const auto result =
      RunZarvexRun({test::TestRom("runner_pads"), "--frames", "8", "--input", "moves.txt"});
  ASSERT_EQ(result.ExitStatus, 0) << result.Err;
  const std::vector<std::uint8_t> battery = test::ReadBytes("runner_pads.sav");
  ASSERT_EQ(battery.size(), 8192u);
  // The NMI of frame f reads the buttons polled for frame f; the last frame's NMI is replaced
  // by the stop.
  EXPECT_EQ(std::vector<std::uint8_t>(battery.begin(), battery.begin() + 8),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x80, 0x41, 0x41, 0x00, 0x00}));

  // There is no pad 3. The temporary stream closes at the end of this statement, before the runner
  // starts.
  std::ofstream("bad.txt") << "1 3 A\n";
  const auto bad = RunZarvexRun({test::TestRom("runner_pads"), "--input", "bad.txt"});
  EXPECT_EQ(bad.ExitStatus, 64);
  EXPECT_NE(bad.Err.find("bad.txt line 1"), std::string::npos) << bad.Err;
}

TEST(Runner, MidiLogAndWavOfTheMelodyCartridge) {
  // Rendering the WAV file needs a SoundFont, and the message check shares that run, so both are
  // skipped without one.
  if (DefaultSoundFontPath().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  test::TTempDir dir;
  const auto result =
      RunZarvexRun({test::TestRom("sound_melody"), "--frames", std::to_string(test::kRunFrames),
                    "--quiet", "--midi-log", "--wav", "melody.wav"});
  ASSERT_EQ(result.ExitStatus, 0) << result.Err;
  // --quiet silences the log but not the MIDI lines, so the output is the messages and nothing
  // else.
  EXPECT_EQ(result.OutLines(), test::MelodyMessages());
  test::ExpectMelodyPitches("melody.wav");

  const auto unwritable = RunZarvexRun({test::TestRom("sound_melody"), "--wav", "no/dir/x.wav"});
  EXPECT_EQ(unwritable.ExitStatus, 1);
  EXPECT_NE(unwritable.Err.find("no/dir/x.wav"), std::string::npos) << unwritable.Err;
}

// The runner loads its MIDI module only for a run that plays into a port or a WAV file: a copy of
// the program with no module beside it or installed still runs a cartridge, and a WAV run says
// which file is missing.
TEST(Runner, LoadsTheMidiModuleOnlyForTheRunsThatNeedIt) {
  test::TTempDir dir;
  // A folder of its own, so that nothing lies beside the copied program.
  const std::filesystem::path lone = dir.Path() / "bin" / "zarvex-run";
  std::filesystem::create_directories(lone.parent_path());
  std::filesystem::copy_file(ZARVEX_RUN_PATH, lone);
  const std::string rom = test::TestRom("sound_melody");

  // RunZarvexRun takes arguments but no program path, so the copy is started directly, with a
  // limit on the wait.
  test::TChildProgram plain(lone.string(), {rom, "--frames", "5", "--quiet"});
  EXPECT_EQ(plain.Wait(std::chrono::seconds(60)), 0) << plain.Err();

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{rom, "--frames", "5", "--wav", "x.wav"},
        std::vector<std::string>{"--list-midi-ports"}}) {
    test::TChildProgram run(lone.string(), arguments);
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 1) << arguments.back();
    EXPECT_NE(run.Err().find("zarvex-midi"), std::string::npos) << run.Err();
    EXPECT_NE(run.Err().find("not installed"), std::string::npos) << run.Err();
  }
  // The failed WAV run must not leave a file behind.
  EXPECT_FALSE(std::filesystem::exists("x.wav"));

  // The counter-check: the same option succeeds with the regular program, so the failure above
  // comes from the missing module and not from the machine's MIDI setup.
  const auto ports = RunZarvexRun({"--list-midi-ports"});
  EXPECT_EQ(ports.ExitStatus, 0) << ports.Err;
}

// One start that fails before any frame runs. As an empty image means no file, a file of zero
// length cannot be expressed as a case.
struct FailureCase {
  const char* name;
  std::vector<std::uint8_t> image;  // empty: no file at all
  int exitStatus;
  const char* lastLine;   // of standard output
  const char* errorText;  // in standard error
  // GoogleTest finds this by argument lookup and prints the case's name; otherwise it would dump
  // the struct's raw bytes.
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class RunnerFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunnerFailureTest, ReportsWhyNothingRan) {
  const FailureCase& c = GetParam();
  test::TTempDir dir;
  if (!c.image.empty()) test::WriteBytes("game.nes", c.image);
  const auto result = RunZarvexRun({"game.nes"});
  // Status 1 is for a file that could not be read, 2 for one that was read but refused.
  EXPECT_EQ(result.ExitStatus, c.exitStatus);
  ASSERT_FALSE(result.OutLines().empty());
  EXPECT_EQ(result.OutLines().back(), c.lastLine);
  EXPECT_NE(result.Err.find(c.errorText), std::string::npos) << result.Err;
}

// In the mapper4 case, 0x40 carries the 4 in its high nibble, where an iNES header keeps the low
// four bits of the mapper number.
INSTANTIATE_TEST_SUITE_P(Failures, RunnerFailureTest,
                         ::testing::Values(FailureCase{"missingFile",
                                                       {},
                                                       1,
                                                       "Loading Cartridge : \"game.nes\".",
                                                       "\"game.nes\": No such file or directory"},
                                           FailureCase{"notAnInesImage",
                                                       {'N', 'O', 'T', ' ', 'N', 'E', 'S', 0},
                                                       2,
                                                       "Unsupported file format.",
                                                       ""},
                                           FailureCase{"mapper4", test::BuildInes(1, 1, 0x40), 2,
                                                       "* iNES mapper #4 not supported.", ""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A cartridge that reads unanswered addresses in a loop, with nothing in between, logs some
// 400,000 lines an emulated second: a minute of it prints about one summary line a frame.
class RunnerFloodTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RunnerFloodTest, PrintsLittleForAnEmulatedMinute) {
  test::TTempDir dir;
  const auto result = RunZarvexRun({test::TestRom(GetParam()), "--frames", "3600"});
  ASSERT_EQ(result.ExitStatus, 0) << result.Err;
  // Over 3600 frames this allows about 83 bytes a frame, room for one summary line but not for the
  // 24 million lines a minute would log unsummarised.
  EXPECT_LT(result.Out.size(), 300'000u);
  // The closing message has to come through on a line of its own even after a flood.
  EXPECT_TRUE(result.Out.ends_with("\nCartridge discharged.\n"));
}

INSTANTIATE_TEST_SUITE_P(Cartridges, RunnerFloodTest,
                         ::testing::Values("log_flood_17", "log_flood_256"));

TEST(Runner, CommandLineErrorsAndHelp) {
  const auto help = RunZarvexRun({"--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  EXPECT_NE(help.Out.find("Usage: zarvex-run ROM"), std::string::npos);
  // An empty value would quietly turn its option off; an unknown option fails wherever --help
  // stands.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{},
        {"a.nes", "--frames", "many"},
        {"a.nes", "--colour"},
        {"a.nes", "b.nes"},
        {"a.nes", "--screenshot"},
        {"a.nes", "--screenshot", ""},
        {"a.nes", "--input", ""},
        {"a.nes", "--wav", ""},
        {"a.nes", "--load-state", ""},
        {"a.nes", "--save-state", "x.state"},
        {"a.nes", "--save-state", "ten:x.state"},
        {"a.nes", "--save-state", "10:"},
        {"a.nes", "--frames", "5", "--save-state", "6:x.state"},
        {""},
        {"--bogus", "--help"},
        {"--help", "--bogus"},
        {"a.nes", "--frames", std::string(100000, '9')},
        {"a.nes", "--" + std::string(100000, 'x')}}) {
    // The bound on a save is the run's length: 6 with 5 frames is refused here, while a save at
    // the very last frame is valid.
    const auto result = RunZarvexRun(arguments);
    // Cut to 80 characters, or a failure with one of the 100,000-character arguments would fill
    // the test's own log.
    const std::string shown = testing::PrintToString(arguments).substr(0, 80);
    EXPECT_EQ(result.ExitStatus, 64) << shown;
    EXPECT_TRUE(result.Err.starts_with("zarvex-run: ")) << shown;
    EXPECT_LT(result.Err.size(), 200u) << "a long argument is quoted in part only";
    // Holds for the two cases with --help as well: the usage text must not appear when another
    // option is wrong.
    EXPECT_EQ(result.Out, "") << shown;
  }
}

}  // namespace
}  // namespace zarvex

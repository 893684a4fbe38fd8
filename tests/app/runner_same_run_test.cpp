// Two ways of running zarvex-run that change nothing the run shows but what they are for:
// - --exact-steps: every instruction of the idle loops stepped, and the run exactly as with the
//   fast-forward: the same log and MIDI lines, the same last picture, the same battery.
// - --every-frame: every frame drawn, and the run otherwise as with one frame in three. The last
//   frame's picture is its own: after a frame the one-in-three rule draws, both screen shots are
//   the same; one frame later they differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

struct TRunnerOutput {
  test::TProgramResult Result;
  std::vector<std::uint8_t> Screenshot;
  std::vector<std::uint8_t> Battery;
};

TRunnerOutput RunCartridge(const std::string& rom, int frames,
                           const std::vector<std::string>& extra) {
  const test::TTempDir dir;
  fs::copy_file(test::TestRom(rom), dir.Path() / (rom + ".nes"));
  std::vector<std::string> arguments = {rom + ".nes", "--frames",     std::to_string(frames),
                                        "--midi-log", "--screenshot", "last.bmp"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  TRunnerOutput output{test::RunZarvexRun(arguments), {}, {}};
  output.Screenshot = test::ReadBytes("last.bmp");
  output.Battery = test::ReadBytes(rom + ".sav");
  return output;
}

TEST(RunnerExactSteps, RunsAsTheFastForwardDoes) {
  const TRunnerOutput fast = RunCartridge("idle_loops", 300, {});
  const TRunnerOutput exact = RunCartridge("idle_loops", 300, {"--exact-steps"});
  ASSERT_EQ(fast.Result.ExitStatus, 0) << fast.Result.Err;
  ASSERT_EQ(exact.Result.ExitStatus, 0) << exact.Result.Err;
  EXPECT_EQ(exact.Result.OutLines(), fast.Result.OutLines());
  EXPECT_GT(fast.Result.OutLines().size(), 20u);  // the log and the notes of the waits
  EXPECT_EQ(exact.Screenshot, fast.Screenshot);
  EXPECT_FALSE(fast.Screenshot.empty());
  EXPECT_EQ(exact.Battery, fast.Battery);
  EXPECT_EQ(fast.Battery.size(), 8192u);
}

TEST(RunnerEveryFrame, RunsAsOneInThreeAndShowsTheLastFrameItself) {
  // Frame 300 (the 301st) is one the one-in-three rule draws; frame 301 is not.
  const TRunnerOutput third = RunCartridge("zarvex-demo", 301, {});
  const TRunnerOutput every = RunCartridge("zarvex-demo", 301, {"--every-frame"});
  ASSERT_EQ(third.Result.ExitStatus, 0) << third.Result.Err;
  ASSERT_EQ(every.Result.ExitStatus, 0) << every.Result.Err;
  EXPECT_EQ(every.Result.OutLines(), third.Result.OutLines());
  EXPECT_FALSE(third.Screenshot.empty());
  EXPECT_EQ(every.Screenshot, third.Screenshot);
  EXPECT_EQ(every.Battery, third.Battery);

  const TRunnerOutput thirdLater = RunCartridge("zarvex-demo", 302, {});
  const TRunnerOutput everyLater = RunCartridge("zarvex-demo", 302, {"--every-frame"});
  ASSERT_EQ(everyLater.Result.ExitStatus, 0) << everyLater.Result.Err;
  EXPECT_EQ(thirdLater.Screenshot, third.Screenshot) << "one in three: still frame 300's picture";
  EXPECT_NE(everyLater.Screenshot, third.Screenshot) << "every frame: frame 301's own";
}

TEST(RunnerRunWays, AreListedInTheHelp) {
  const auto help = test::RunZarvexRun({"--help"});
  EXPECT_NE(help.Out.find("--exact-steps"), std::string::npos);
  EXPECT_NE(help.Out.find("--every-frame"), std::string::npos);
}

}  // namespace
}  // namespace zarvex

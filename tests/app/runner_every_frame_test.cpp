// zarvex-run --every-frame: every frame drawn, and the run otherwise as with one frame in three:
// the same log and MIDI lines and battery. The last frame's picture is its own: after a frame the
// one-in-three rule draws, both screen shots are the same; one frame later they differ.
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

TRunnerOutput RunDemo(int frames, bool everyFrame) {
  const test::TTempDir dir;
  fs::copy_file(test::TestRom("zarvex-demo"), dir.Path() / "demo.nes");
  std::vector<std::string> arguments = {"demo.nes",   "--frames",     std::to_string(frames),
                                        "--midi-log", "--screenshot", "last.bmp"};
  if (everyFrame) arguments.push_back("--every-frame");
  TRunnerOutput output{test::RunZarvexRun(arguments), {}, {}};
  output.Screenshot = test::ReadBytes("last.bmp");
  output.Battery = test::ReadBytes("demo.sav");
  return output;
}

TEST(RunnerEveryFrame, RunsAsOneInThreeAndShowsTheLastFrameItself) {
  // Frame 300 (the 301st) is one the one-in-three rule draws; frame 301 is not.
  const TRunnerOutput third = RunDemo(301, false);
  const TRunnerOutput every = RunDemo(301, true);
  ASSERT_EQ(third.Result.ExitStatus, 0) << third.Result.Err;
  ASSERT_EQ(every.Result.ExitStatus, 0) << every.Result.Err;
  EXPECT_EQ(every.Result.OutLines(), third.Result.OutLines());
  EXPECT_FALSE(third.Screenshot.empty());
  EXPECT_EQ(every.Screenshot, third.Screenshot);
  EXPECT_EQ(every.Battery, third.Battery);

  const TRunnerOutput thirdLater = RunDemo(302, false);
  const TRunnerOutput everyLater = RunDemo(302, true);
  ASSERT_EQ(everyLater.Result.ExitStatus, 0) << everyLater.Result.Err;
  EXPECT_EQ(thirdLater.Screenshot, third.Screenshot) << "one in three: still frame 300's picture";
  EXPECT_NE(everyLater.Screenshot, third.Screenshot) << "every frame: frame 301's own";
}

TEST(RunnerEveryFrame, IsListedInTheHelp) {
  const auto help = test::RunZarvexRun({"--help"});
  EXPECT_NE(help.Out.find("--every-frame"), std::string::npos);
}

}  // namespace
}  // namespace zarvex

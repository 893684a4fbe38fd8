// zarvex-run --exact-steps: every instruction of the idle loops stepped, and the run exactly
// as with the fast-forward: the same log and MIDI lines, the same last picture, the same battery.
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

TRunnerOutput RunIdleLoops(const std::vector<std::string>& extra) {
  const test::TTempDir dir;
  fs::copy_file(test::TestRom("idle_loops"), dir.Path() / "idle_loops.nes");
  std::vector<std::string> arguments = {"idle_loops.nes", "--frames",     "300",
                                        "--midi-log",     "--screenshot", "last.bmp"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  TRunnerOutput output{test::RunZarvexRun(arguments), {}, {}};
  output.Screenshot = test::ReadBytes("last.bmp");
  output.Battery = test::ReadBytes("idle_loops.sav");
  return output;
}

TEST(RunnerExactSteps, RunsAsTheFastForwardDoes) {
  const TRunnerOutput fast = RunIdleLoops({});
  const TRunnerOutput exact = RunIdleLoops({"--exact-steps"});
  ASSERT_EQ(fast.Result.ExitStatus, 0) << fast.Result.Err;
  ASSERT_EQ(exact.Result.ExitStatus, 0) << exact.Result.Err;
  EXPECT_EQ(exact.Result.OutLines(), fast.Result.OutLines());
  EXPECT_GT(fast.Result.OutLines().size(), 20u);  // the log and the notes of the waits
  EXPECT_EQ(exact.Screenshot, fast.Screenshot);
  EXPECT_FALSE(fast.Screenshot.empty());
  EXPECT_EQ(exact.Battery, fast.Battery);
  EXPECT_EQ(fast.Battery.size(), 8192u);
}

TEST(RunnerExactSteps, IsListedInTheHelp) {
  const auto help = test::RunZarvexRun({"--help"});
  EXPECT_NE(help.Out.find("--exact-steps"), std::string::npos);
}

}  // namespace
}  // namespace zarvex

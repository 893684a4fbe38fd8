// zarvex-run's --save-state and --load-state: a run of N + M frames and a run of N frames that
// saves, then a new process that loads and runs M frames, end alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

using test::RunZarvexRun;

// The keys a stream of note messages ("9C KK VV") leaves held down, channel by channel.
std::set<std::string> HeldKeys(const std::vector<std::string>& lines) {
  std::set<std::string> held;
  for (const std::string& line : lines) {
    if (line.size() != 8 || line[0] != '9') continue;
    const std::string key = line.substr(0, 5);
    if (line.ends_with(" 00")) {
      held.erase(key);
    } else {
      held.insert(key);
    }
  }
  return held;
}

// A load's re-sound: All Notes Off on the four channels, then a program change and a note-on for
// each key the saved run held.
std::vector<std::string> Resound(const std::set<std::string>& held) {
  std::vector<std::string> lines = {"B0 7B 00", "B1 7B 00", "B2 7B 00", "B3 7B 00"};
  for (const std::string& key : held) {
    lines.push_back("C0 49");
    lines.push_back(key + " 40");
  }
  return lines;
}

struct SplitRunCase {
  const char* rom;
  int saveAt;  // N
  int after;   // M
  bool exactSteps;
  friend void PrintTo(const SplitRunCase& c, std::ostream* out) {
    *out << c.rom << "/" << c.saveAt << "+" << c.after << (c.exactSteps ? "/exact" : "");
  }
};

class RunnerStateTest : public ::testing::TestWithParam<SplitRunCase> {};

TEST_P(RunnerStateTest, ALoadInANewProcessContinuesTheRun) {
  const SplitRunCase& c = GetParam();
  test::TTempDir dir;
  const std::string rom = test::TestRom(c.rom);
  std::vector<std::string> exact;
  if (c.exactSteps) exact.push_back("--exact-steps");
  const auto run = [&](const char* folder, std::vector<std::string> arguments) {
    std::filesystem::create_directory(dir.Path() / folder);
    std::filesystem::current_path(dir.Path() / folder);
    arguments.insert(arguments.begin(), rom);
    arguments.insert(arguments.end(), exact.begin(), exact.end());
    arguments.insert(arguments.end(), {"--quiet", "--midi-log"});
    return RunZarvexRun(arguments);
  };
  const std::string state = (dir.Path() / "saved.state").string();
  const auto whole = run("whole", {"--frames", std::to_string(c.saveAt + c.after), "--screenshot",
                                   "end.bmp"});
  const auto first = run("first", {"--frames", std::to_string(c.saveAt), "--save-state",
                                   std::to_string(c.saveAt) + ":" + state});
  const auto second = run("second", {"--frames", std::to_string(c.after), "--load-state", state,
                                     "--screenshot", "end.bmp"});
  ASSERT_EQ(whole.ExitStatus, 0) << whole.Err;
  ASSERT_EQ(first.ExitStatus, 0) << first.Err;
  ASSERT_EQ(second.ExitStatus, 0) << second.Err;

  const auto endOf = [&](const char* folder, const std::string& file) {
    return test::ReadBytes((dir.Path() / folder / file).string());
  };
  EXPECT_EQ(endOf("second", "end.bmp"), endOf("whole", "end.bmp"));
  const std::string battery = std::filesystem::path(rom).stem().string() + ".sav";
  if (std::filesystem::exists(dir.Path() / "whole" / battery)) {
    EXPECT_EQ(endOf("second", battery), endOf("whole", battery));
  }
  // The first run's messages but its closing All Notes Off, then the load's re-sound, then the
  // whole run's messages from the save on.
  const std::vector<std::string> all = whole.OutLines();
  std::vector<std::string> head = first.OutLines();
  ASSERT_GE(head.size(), 4u);
  head.resize(head.size() - 4);
  ASSERT_LE(head.size(), all.size());
  std::vector<std::string> expected = Resound(HeldKeys(head));
  expected.insert(expected.end(), all.begin() + static_cast<std::ptrdiff_t>(head.size()),
                  all.end());
  EXPECT_EQ(std::vector<std::string>(all.begin(),
                                     all.begin() + static_cast<std::ptrdiff_t>(head.size())),
            head);
  EXPECT_EQ(second.OutLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    OwnCartridges, RunnerStateTest,
    ::testing::Values(SplitRunCase{"mmc1_banks", 45, 40, false},
                      SplitRunCase{"mmc1_banks", 45, 40, true},
                      SplitRunCase{"sound_melody", 70, 60, false},
                      SplitRunCase{"runner_picture", 0, 20, false},
                      SplitRunCase{"idle_loops", 33, 30, false}));

// A state that cannot be used ends the run as a file that cannot be read does: status 1, the
// file named, and the cartridge freed with its battery file written.
TEST(RunnerState, BadStatesAndUnwritableSavesFail) {
  test::TTempDir dir;
  const std::string rom = test::TestRom("mmc1_banks");
  ASSERT_EQ(RunZarvexRun({rom, "--frames", "3", "--save-state", "3:good.state"}).ExitStatus, 0);
  ASSERT_EQ(RunZarvexRun({test::TestRom("boot"), "--frames", "2", "--save-state", "2:other.state"})
                .ExitStatus,
            0);
  std::vector<std::uint8_t> damaged = test::ReadBytes("good.state");
  damaged[damaged.size() / 2] ^= 0x40;
  test::WriteBytes("damaged.state", damaged);
  test::WriteBytes("empty.state", {});
  std::filesystem::create_directory("folder.state");

  struct Case {
    std::vector<std::string> arguments;
    const char* errorText;
  };
  const Case cases[] = {
      {{"--load-state", "missing.state"}, "missing.state"},
      {{"--load-state", "other.state"}, "belongs to another image"},
      {{"--load-state", "damaged.state"}, "damaged"},
      {{"--load-state", "empty.state"}, "empty"},
      {{"--load-state", "folder.state"}, "folder.state"},
      {{"--save-state", "2:no/dir/x.state"}, "no/dir/x.state"},
      {{"--save-state", "0:no/dir/x.state"}, "no/dir/x.state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::filesystem::remove("mmc1_banks.sav");
    std::vector<std::string> arguments = {rom, "--frames", "5", "--quiet"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = RunZarvexRun(arguments);
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_NE(result.Err.find(c.errorText), std::string::npos) << result.Err;
    EXPECT_TRUE(std::filesystem::exists("mmc1_banks.sav")) << "the battery file is written";
  }
}

}  // namespace
}  // namespace zarvex

// Failures during a run of a battery cartridge, in this process and through zarvex-run: the
// battery file is written before the error is reported, or, when the write itself fails, the old
// file stays; the run ends with its documented exit status.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/FileError.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"
#include "sound/SoundFontPath.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

constexpr const char* kBattery = "battery_starts.sav";
constexpr const char* kFrames = "20";
constexpr int kFailingFrame = 10;

std::string CountingRom() {
  return test::TestRom("battery_starts");
}

// The cartridge's battery file before and after one normal run of the runner: the cartridge
// counts its starts in battery RAM, so the two differ.
struct TNormalRun {
  std::vector<std::uint8_t> Before;
  std::vector<std::uint8_t> After;
};

const TNormalRun& NormalRun() {
  static const TNormalRun run = [] {
    test::TTempDir dir;
    TNormalRun files;
    for (std::vector<std::uint8_t>* file : {&files.Before, &files.After}) {
      const auto result = test::RunZarvexRun({CountingRom(), "--frames", kFrames, "--quiet"});
      if (result.ExitStatus != 0) throw std::runtime_error("a normal run failed: " + result.Err);
      *file = test::ReadBytes(kBattery);
    }
    return files;
  }();
  return run;
}

// What a failed run left behind.
struct TRunOutcome {
  std::optional<int> ExitStatus;  // of zarvex-run
  std::vector<std::string> Log;
  std::vector<std::string> Errors;  // in the order reported
  // In this process: the length of the log when each error was reported.
  std::vector<std::size_t> LogLinesAtReport;
};

// Keeps each error with the length of the log at the moment it came.
class TErrorsAgainstLog final : public IErrorReport {
 public:
  explicit TErrorsAgainstLog(const test::TLogRecorder& log) : log_(log) {}
  void ReportError(std::exception_ptr error) override {
    LinesAtReport.push_back(log_.Lines.size());
    Recorded.ReportError(error);
  }
  test::TRecordedErrors Recorded;
  std::vector<std::size_t> LinesAtReport;

 private:
  const test::TLogRecorder& log_;
};

// A window whose frame handling throws at one frame. Should the core swallow the error and run
// on, the pump stops the machine a little later instead of running for ever.
class TFailingPump final : public IMessagePump {
 public:
  void ProcessMessages() override {
    ++frames_;
    if (frames_ == kFailingFrame) {
      throw std::runtime_error("frame hook failed at frame " + std::to_string(frames_));
    }
    if (frames_ > kFailingFrame && Guarded != nullptr) Guarded->EmulationRunning = false;
  }
  Machine* Guarded = nullptr;  // the machine to stop then

 private:
  int frames_ = 0;
};

TRunOutcome FrameHookThrows() {
  test::TLogRecorder log;
  TErrorsAgainstLog errors(log);
  TFailingPump pump;
  TEmulatorHost links;
  links.Log = &log;
  links.Pump = &pump;
  links.Errors = &errors;
  TEmulator emulator(links);
  pump.Guarded = &TEmulatorTestAccess::MachineOf(emulator);
  emulator.LoadCartridge(CountingRom());
  EXPECT_FALSE(emulator.CartridgeStarted());
  EXPECT_FALSE(emulator.InsideRunLoop());

  TRunOutcome outcome;
  outcome.Log = log.Lines;
  for (const std::exception_ptr& error : errors.Recorded.Errors) {
    outcome.Errors.push_back(ErrorMessage(error));
  }
  outcome.LogLinesAtReport = errors.LinesAtReport;
  return outcome;
}

std::function<TRunOutcome()> ThroughTheRunner(std::vector<std::string> options) {
  return [options] {
    std::vector<std::string> arguments = {CountingRom(), "--frames", kFrames};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto result = test::RunZarvexRun(arguments);
    TRunOutcome outcome;
    outcome.ExitStatus = result.ExitStatus;
    outcome.Log = result.OutLines();
    std::istringstream err(result.Err);
    for (std::string line; std::getline(err, line);) outcome.Errors.push_back(line);
    return outcome;
  };
}

enum class TBatteryAfter {
  Written,         // what the cartridge held, as a normal run writes it
  OldFileIntact,   // byte for byte
  DirectoryStays,  // the battery file's name is taken by a directory
};

struct RunFailureCase {
  const char* name = "";
  std::function<void()> prepare = {};  // runs once the old battery file is in place
  std::function<TRunOutcome()> run = {};
  std::optional<int> exitStatus = {};
  std::vector<std::vector<std::string>> errors = {};  // per reported error, the texts it holds
  const char* lastLogLine = nullptr;                  // nullptr: nothing logged
  TBatteryAfter battery = TBatteryAfter::Written;
  bool needsSoundFont = false;
  std::size_t diskFull = 0;           // when set, no file can grow beyond so many bytes in the run
  const char* removedFile = nullptr;  // a file the run made and removed again
  friend void PrintTo(const RunFailureCase& c, std::ostream* out) { *out << c.name; }
};

class RunFailureTest : public ::testing::TestWithParam<RunFailureCase> {};

TEST_P(RunFailureTest, KeepsTheBatteryAndEndsWithTheDocumentedStatus) {
  const RunFailureCase& c = GetParam();
  if (c.needsSoundFont && DefaultSoundFontPath().empty()) {
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  }
  const TNormalRun& normal = NormalRun();
  ASSERT_NE(normal.Before, normal.After) << "a run changes the cartridge's battery";
  test::TTempDir dir;
  test::WriteBytes(kBattery, normal.Before);
  if (c.prepare) c.prepare();

  std::optional<test::TFileSizeLimit> full;
  if (c.diskFull != 0) full.emplace(c.diskFull);
  const TRunOutcome outcome = c.run();
  full.reset();

  EXPECT_EQ(outcome.ExitStatus, c.exitStatus);
  ASSERT_EQ(outcome.Errors.size(), c.errors.size()) << testing::PrintToString(outcome.Errors);
  for (std::size_t i = 0; i < c.errors.size(); ++i) {
    for (const std::string& text : c.errors[i]) {
      EXPECT_NE(outcome.Errors[i].find(text), std::string::npos) << outcome.Errors[i];
    }
  }
  // Only once the free has run to its end or to its failed write.
  for (const std::size_t lines : outcome.LogLinesAtReport) EXPECT_EQ(lines, outcome.Log.size());
  if (c.lastLogLine == nullptr) {
    EXPECT_TRUE(outcome.Log.empty()) << testing::PrintToString(outcome.Log);
  } else {
    ASSERT_FALSE(outcome.Log.empty());
    EXPECT_EQ(outcome.Log.back(), c.lastLogLine);
  }

  switch (c.battery) {
    case TBatteryAfter::Written: EXPECT_EQ(test::ReadBytes(kBattery), normal.After); break;
    case TBatteryAfter::OldFileIntact: EXPECT_EQ(test::ReadBytes(kBattery), normal.Before); break;
    case TBatteryAfter::DirectoryStays: EXPECT_TRUE(std::filesystem::is_directory(kBattery)); break;
  }
  if (c.removedFile != nullptr) {
    EXPECT_FALSE(std::filesystem::exists(c.removedFile));
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " was left behind";
  }
}

const std::string kQuotedBattery = "\"battery_starts.sav\"";

std::vector<RunFailureCase> RunFailureCases() {
  return {
      {.name = "frameHookThrows",
       .run = FrameHookThrows,
       .errors = {{"frame hook failed at frame 10"}},
       .lastLogLine = "Cartridge discharged.",
       .battery = TBatteryAfter::Written},
      {.name = "frameHookThrowsAndTheBatteryWriteFails",
       .run = FrameHookThrows,
       .errors = {{"frame hook failed at frame 10"}, {kQuotedBattery, SystemReason(EFBIG)}},
       .lastLogLine = "Saving backed memory file \"battery_starts.sav\".",
       .battery = TBatteryAfter::OldFileIntact,
       .diskFull = 4096},
      {.name = "wavOntoAFullDevice",
       .run = ThroughTheRunner({"--wav", "/dev/full"}),
       .exitStatus = 1,
       .errors = {{"\"/dev/full\"", SystemReason(ENOSPC)}},
       .lastLogLine = "Cartridge discharged.",
       .battery = TBatteryAfter::Written,
       .needsSoundFont = true},
      // A disk that fills while the sound is recorded: the WAV file would claim more than it
      // holds, so it goes; the battery file, written before, stays.
      {.name = "wavCutShortByAFullDisk",
       .run = ThroughTheRunner({"--wav", "sound.wav"}),
       .exitStatus = 1,
       .errors = {{"\"sound.wav\"", SystemReason(EFBIG), "removed"}},
       .lastLogLine = "Cartridge discharged.",
       .battery = TBatteryAfter::Written,
       .needsSoundFont = true,
       .diskFull = 32768,
       .removedFile = "sound.wav"},
      {.name = "screenshotOntoAFullDevice",
       .run = ThroughTheRunner({"--screenshot", "/dev/full"}),
       .exitStatus = 1,
       .errors = {{"\"/dev/full\"", SystemReason(ENOSPC)}},
       .lastLogLine = "Cartridge discharged.",
       .battery = TBatteryAfter::Written},
      {.name = "screenshotIntoAMissingDirectory",
       .run = ThroughTheRunner({"--screenshot", "no/such/dir/shot.bmp"}),
       .exitStatus = 1,
       .errors = {{"\"no/such/dir/shot.bmp\"", SystemReason(ENOENT)}},
       .lastLogLine = "Cartridge discharged.",
       .battery = TBatteryAfter::Written},
      {.name = "batteryWriteFails",
       .run = ThroughTheRunner({}),
       .exitStatus = 1,
       .errors = {{kQuotedBattery, SystemReason(EFBIG)}},
       .lastLogLine = "Saving backed memory file \"battery_starts.sav\".",
       .battery = TBatteryAfter::OldFileIntact,
       .diskFull = 4096},
      // A directory in the battery file's place already fails its reading at the start, so
      // nothing runs and nothing is written.
      {.name = "batteryFileIsADirectory",
       .prepare =
           [] {
             std::filesystem::remove(kBattery);
             std::filesystem::create_directory(kBattery);
           },
       .run = ThroughTheRunner({}),
       .exitStatus = 1,
       .errors = {{kQuotedBattery, SystemReason(EISDIR)}},
       .lastLogLine = "Loading backed memory file \"battery_starts.sav\".",
       .battery = TBatteryAfter::DirectoryStays},
      // The script is read whole before the cartridge starts, so a bad line even at frame 30
      // stops the runner before anything runs: nothing logged, the battery file untouched.
      {.name = "malformedInputScript",
       .prepare = [] { std::ofstream("moves.txt") << "10 1 A\n30 1 JUMP\n"; },
       .run = ThroughTheRunner({"--input", "moves.txt"}),
       .exitStatus = 64,
       .errors = {{"moves.txt line 2", "JUMP"}},
       .lastLogLine = nullptr,
       .battery = TBatteryAfter::OldFileIntact},
  };
}

INSTANTIATE_TEST_SUITE_P(BatteryCartridge, RunFailureTest, ::testing::ValuesIn(RunFailureCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zarvex

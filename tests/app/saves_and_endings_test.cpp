// Battery files and endings under pressure, through the programs themselves: two runs saving one
// cartridge at once, links and modes of the battery file, stop signals to zarvex-run and to the
// window, files that are no regular files, what stands in the way of the window's settings, and
// a run of no frames.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLockFile>
#include <QString>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/FileIo.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kBattery = "battery_starts.sav";

std::vector<std::uint8_t> Filled(std::uint8_t value) {
  return std::vector<std::uint8_t>(8192, value);
}

// The battery file after one start of a cartridge that counts its starts at $6000-$6001.
std::vector<std::uint8_t> CountedOnce(std::vector<std::uint8_t> battery) {
  if (++battery[0] == 0) ++battery[1];
  return battery;
}

std::vector<std::string> TemporaryFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
  }
  return names;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The window on the offscreen platform, its settings in the test's folder. It shows that the
// cartridge runs by the frame times it writes for the benchmark.
std::vector<std::string> WindowEnvironment(const test::TTempDir& dir) {
  fs::create_directories("home/.config");
  fs::create_directories("runtime");
  fs::permissions("runtime", fs::perms::owner_all);
  const std::string home = (dir.Path() / "home").string();
  return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
          "XDG_RUNTIME_DIR=" + (dir.Path() / "runtime").string(), "QT_QPA_PLATFORM=offscreen",
          "ZARVEX_FRAME_TIMES=" + (dir.Path() / "frame-times.txt").string()};
}

bool WindowRunsTheCartridge(const test::TTempDir& dir) {
  return WaitUntil(
      [&] {
        std::error_code error;
        return fs::file_size(dir.Path() / "frame-times.txt", error) > 0 && !error;
      },
      60s);
}

// The first run is held once its new battery file exists; the second saves the same battery
// file from start to end meanwhile; then the first goes on. Both saves are complete, the last
// one wins, and nothing is left beside the file.
TEST(ConcurrentSaves, EachRunLeavesACompleteFileAndTheLastOneWins) {
  test::TTempDir dir;
  test::WriteBytes(kBattery, Filled(0xEE));
  fs::create_directory("pause");
  // Another cartridge whose battery file has the same name: it writes the buttons of each frame
  // (none) from $6000 on, so its save differs from the first run's.
  fs::copy_file(test::TestRom("runner_pads"), "battery_starts.pads.nes");

  test::TChildProgram first(
      ZARVEX_RUN_PATH, {test::TestRom("battery_starts"), "--frames", "5"},
      {std::string(SavePauseVariable) + "=" + (dir.Path() / "pause").string()});
  ASSERT_TRUE(WaitUntil([] { return fs::exists("pause/paused"); }, 60s)) << first.Err();
  std::string firstTemporary;
  std::getline(std::ifstream("pause/paused"), firstTemporary);

  const auto second = test::RunZarvexRun({"battery_starts.pads.nes", "--frames", "5"});
  ASSERT_EQ(second.ExitStatus, 0) << second.Err;
  const std::vector<std::uint8_t> secondSave = test::ReadBytes(kBattery);
  ASSERT_EQ(secondSave.size(), 8192u);
  EXPECT_EQ(secondSave[0], 0x00) << "the second run's buttons";
  EXPECT_EQ(secondSave[100], 0xEE);
  EXPECT_TRUE(fs::is_regular_file(firstTemporary)) << "the second save left the first one's file";

  std::ofstream("pause/resume").put('\n');
  EXPECT_EQ(first.Wait(60s), 0) << first.Err();
  EXPECT_EQ(test::ReadBytes(kBattery), CountedOnce(Filled(0xEE)));
  EXPECT_EQ(TemporaryFilesIn("."), std::vector<std::string>{});
}

TEST(BatterySave, AFileLinkedAtTheOldTemporaryNameIsLeftAlone) {
  test::TTempDir dir;
  test::WriteBytes("mine.txt", {'m', 'i', 'n', 'e'});
  fs::create_symlink("mine.txt", std::string(kBattery) + ".new");
  const auto run = test::RunZarvexRun({test::TestRom("battery_starts"), "--frames", "3"});
  ASSERT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_EQ(test::ReadBytes("mine.txt"), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_TRUE(fs::is_symlink(std::string(kBattery) + ".new"));
  EXPECT_EQ(test::ReadBytes(kBattery), CountedOnce(Filled(0)));
}

// A run killed between creating its new battery file and the rename leaves that file; the next
// save of the same battery file removes it.
TEST(BatterySave, ANewFileLeftByAKilledRunIsRemovedAtTheNextSave) {
  test::TTempDir dir;
  test::WriteBytes(kBattery, Filled(0x50));
  fs::create_directory("pause");
  {
    test::TChildProgram killed(
        ZARVEX_RUN_PATH, {test::TestRom("battery_starts"), "--frames", "3"},
        {std::string(SavePauseVariable) + "=" + (dir.Path() / "pause").string()});
    ASSERT_TRUE(WaitUntil([] { return fs::exists("pause/paused"); }, 60s)) << killed.Err();
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Wait(60s), 128 + SIGKILL);
  }
  ASSERT_EQ(TemporaryFilesIn(".").size(), 1u);
  EXPECT_EQ(test::ReadBytes(kBattery), Filled(0x50));

  const auto run = test::RunZarvexRun({test::TestRom("battery_starts"), "--frames", "3"});
  ASSERT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_EQ(test::ReadBytes(kBattery), CountedOnce(Filled(0x50)));
  EXPECT_EQ(TemporaryFilesIn("."), std::vector<std::string>{});
}

// A file-size limit (ulimit -f) fails the save as a full disk does: the message names the file,
// the old file stays whole, and nothing is left beside it. Both programs.
TEST(BatterySave, AFileSizeLimitFailsTheSaveAsAFullDiskDoes) {
  if (!test::TFileSizeLimit::Supported()) GTEST_SKIP() << "no file-size limit here";
  const std::string failed = "\"battery_starts.sav\": " + SystemReason(EFBIG);
  {
    test::TTempDir dir;
    test::WriteBytes(kBattery, Filled(0x60));
    const test::TFileSizeLimit limit(4096);
    test::TChildProgram run(ZARVEX_RUN_PATH, {test::TestRom("battery_starts"), "--frames", "3"});
    EXPECT_EQ(run.Wait(60s), 1) << run.Err();
    EXPECT_NE(run.Err().find(failed), std::string::npos) << run.Err();
    EXPECT_EQ(test::ReadBytes(kBattery), Filled(0x60));
    EXPECT_EQ(TemporaryFilesIn("."), std::vector<std::string>{});
  }
  {
    // The window, stopped by a signal, reports on its standard error.
    test::TTempDir dir;
    test::WriteBytes(kBattery, Filled(0x60));
    const std::vector<std::string> environment = WindowEnvironment(dir);
    const test::TFileSizeLimit limit(4096);
    test::TChildProgram window(ZARVEX_PATH, {test::TestRom("battery_starts")}, environment);
    ASSERT_TRUE(WindowRunsTheCartridge(dir)) << window.Err();
    window.Signal(SIGTERM);
    EXPECT_EQ(window.Wait(60s), 143) << window.Err();
    EXPECT_NE(window.Err().find(failed), std::string::npos) << window.Err();
    EXPECT_EQ(test::ReadBytes(kBattery), Filled(0x60));
    EXPECT_EQ(TemporaryFilesIn("."), std::vector<std::string>{});
  }
}

TEST(BatterySave, ALinkedFileIsWrittenThroughAndKeepsItsLinkAndMode) {
  test::TTempDir dir;
  fs::create_directory("saves");
  test::WriteBytes("saves/castle.sav", Filled(0x10));
  fs::permissions("saves/castle.sav", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("saves/castle.sav", kBattery);

  const auto run = test::RunZarvexRun({test::TestRom("battery_starts"), "--frames", "3"});
  ASSERT_EQ(run.ExitStatus, 0) << run.Err;
  ASSERT_TRUE(fs::is_symlink(kBattery));
  EXPECT_EQ(fs::read_symlink(kBattery), "saves/castle.sav");
  EXPECT_EQ(test::ReadBytes("saves/castle.sav"), CountedOnce(Filled(0x10)));
  EXPECT_EQ(fs::status("saves/castle.sav").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(TemporaryFilesIn("."), std::vector<std::string>{});
  EXPECT_EQ(TemporaryFilesIn("saves"), std::vector<std::string>{});
}

TEST(Runner, FramesZeroStartsAndFreesTheCartridgeWithoutRunningAFrame) {
  test::TTempDir dir;
  test::WriteBytes(kBattery, Filled(0x40));
  const auto run = test::RunZarvexRun({test::TestRom("battery_starts"), "--frames", "0"});
  ASSERT_EQ(run.ExitStatus, 0) << run.Err;
  const std::vector<std::string> lines = run.OutLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"6502 engine started.",
                                      "Saving backed memory file \"battery_starts.sav\".",
                                      "Cartridge discharged."}));
  EXPECT_EQ(test::ReadBytes(kBattery), Filled(0x40)) << "not one instruction ran";
}

// How the same signal comes again, as timeout(1) sends it to the program and then to the
// program's process group.
enum class TRepeat {
  None,
  ToTheGroupAtOnce,       // microseconds after the first
  ToTheGroupWhileSaving,  // once the save has begun, held there by the test hook
};

struct StopCase {
  const char* name;
  int signal;  // sent once the cartridge runs; 0: the reader of the output goes away instead
  int exitStatus;
  TRepeat repeat = TRepeat::None;
  friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

const StopCase kStopCases[] = {
    {"sigterm", SIGTERM, 143},
    {"sigint", SIGINT, 130},
    {"sighup", SIGHUP, 129},
    {"closedOutputPipe", 0, 141},
    {"sigtermToTheProgramThenItsGroup", SIGTERM, 143, TRepeat::ToTheGroupAtOnce},
    {"sigtermAgainWhileSaving", SIGTERM, 143, TRepeat::ToTheGroupWhileSaving},
    {"sighupAgainWhileSaving", SIGHUP, 129, TRepeat::ToTheGroupWhileSaving},
};

// With the test hook in the environment, a save waits in the folder "pause" for the test.
std::vector<std::string> PauseEnvironment(const StopCase& c, const test::TTempDir& dir) {
  if (c.repeat != TRepeat::ToTheGroupWhileSaving) return {};
  fs::create_directory("pause");
  return {std::string(SavePauseVariable) + "=" + (dir.Path() / "pause").string()};
}

// Sends the case's signal, and its repeat; for a repeat while saving, the save goes on after it.
void SendStop(const StopCase& c, int signal, const test::TChildProgram& program) {
  program.Signal(signal);
  if (c.repeat == TRepeat::ToTheGroupAtOnce) program.SignalGroup(signal);
  if (c.repeat != TRepeat::ToTheGroupWhileSaving) return;
  ASSERT_TRUE(WaitUntil([] { return fs::exists("pause/paused"); }, 60s)) << program.Err();
  program.SignalGroup(signal);
  // Time for a signal that ends the program to do so before the save goes on.
  std::this_thread::sleep_for(100ms);
  std::ofstream("pause/resume").put('\n');
}

std::string CaseName(const ::testing::TestParamInfo<StopCase>& info) {
  return info.param.name;
}

class RunnerStopTest : public ::testing::TestWithParam<StopCase> {};

// The run would go on for hours: only the signal ends it, after the free.
TEST_P(RunnerStopTest, FreesTheCartridgeThenExitsWithTheSignalsStatus) {
  const StopCase& c = GetParam();
  test::TTempDir dir;
  // The pipe case needs output all through the run: this cartridge sounds a note every frame
  // and --midi-log prints each.
  const std::string rom = c.signal == 0 ? "battery_chatter" : "battery_starts";
  const std::string battery = rom + ".sav";
  test::WriteBytes(battery, Filled(0x20));
  std::vector<std::string> arguments = {test::TestRom(rom), "--frames", "1000000000"};
  if (c.signal == 0) arguments.push_back("--midi-log");

  test::TChildProgram run(ZARVEX_RUN_PATH, arguments, PauseEnvironment(c, dir));
  ASSERT_TRUE(run.WaitForLine("6502 engine started.", 60s)) << run.Out() << run.Err();
  if (c.signal == 0) {
    run.CloseOutput();
  } else {
    SendStop(c, c.signal, run);
  }
  EXPECT_EQ(run.Wait(60s), c.exitStatus) << run.Err();
  EXPECT_EQ(test::ReadBytes(battery), CountedOnce(Filled(0x20)));
  EXPECT_EQ(TemporaryFilesIn("."), std::vector<std::string>{});
  if (c.signal != 0) {
    EXPECT_TRUE(run.Out().ends_with("Saving backed memory file \"" + battery +
                                    "\".\nCartridge discharged.\n"))
        << run.Out();
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerStopTest, ::testing::ValuesIn(kStopCases), CaseName);

// The window on the offscreen platform running battery_starts, with HOME and its folders in
// the test's folder: home/.config holds the settings.
std::unique_ptr<test::TChildProgram> StartWindow(const test::TTempDir& dir) {
  return std::make_unique<test::TChildProgram>(
      ZARVEX_PATH, std::vector<std::string>{test::TestRom("battery_starts")},
      WindowEnvironment(dir));
}

class WindowStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(WindowStopTest, FreesTheCartridgeWritesTheSettingsThenExitsWithTheSignalsStatus) {
  const StopCase& c = GetParam();
  test::TTempDir dir;
  test::WriteBytes(kBattery, Filled(0x30));
  std::vector<std::string> environment = WindowEnvironment(dir);
  for (std::string& entry : PauseEnvironment(c, dir)) environment.push_back(std::move(entry));
  test::TChildProgram window(ZARVEX_PATH, {test::TestRom("battery_starts")}, environment);
  ASSERT_TRUE(WindowRunsTheCartridge(dir)) << window.Err();
  // The window writes nothing to its output in a run, so for it the pipe case is the signal.
  SendStop(c, c.signal != 0 ? c.signal : SIGPIPE, window);
  EXPECT_EQ(window.Wait(60s), c.exitStatus) << window.Err();
  EXPECT_EQ(test::ReadBytes(kBattery), CountedOnce(Filled(0x30)));
  EXPECT_EQ(TemporaryFilesIn("."), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_regular_file("home/.config/Tolvane/Plonder.conf"));
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowStopTest, ::testing::ValuesIn(kStopCases), CaseName);

class WindowFloodStopTest : public ::testing::TestWithParam<const char*> {};

// A cartridge flooding the log with a cycle the log folds, and with one too long to fold: after
// some seconds of it, SIGTERM still ends the window within a second or so (bounded generously
// here), the battery file written.
TEST_P(WindowFloodStopTest, EndsSoonAfterSigtermWithTheBatteryWritten) {
  const std::string rom = GetParam();
  const std::string battery = rom + ".sav";
  test::TTempDir dir;
  test::WriteBytes(battery, Filled(0x30));
  fs::create_directories("home/.config");
  fs::create_directories("runtime");
  fs::permissions("runtime", fs::perms::owner_all);
  const std::string home = (dir.Path() / "home").string();
  const std::string frameTimes = (dir.Path() / "frame-times.txt").string();
  test::TChildProgram window(ZARVEX_PATH, {test::TestRom(rom)},
                             {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                              "XDG_RUNTIME_DIR=" + (dir.Path() / "runtime").string(),
                              "QT_QPA_PLATFORM=offscreen", "ZARVEX_FRAME_TIMES=" + frameTimes});
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::error_code error;
        return fs::file_size(frameTimes, error) > 0 && !error;
      },
      60s))
      << window.Err();
  std::this_thread::sleep_for(5s);
  const auto stop = std::chrono::steady_clock::now();
  window.Signal(SIGTERM);
  EXPECT_EQ(window.Wait(60s), 143) << window.Err();
  EXPECT_LT(std::chrono::steady_clock::now() - stop, 10s);
  EXPECT_EQ(test::ReadBytes(battery), CountedOnce(Filled(0x30)));
}

INSTANTIATE_TEST_SUITE_P(Cartridges, WindowFloodStopTest,
                         ::testing::Values("log_flood_17", "log_flood_4096"));

struct HostileFileCase {
  const char* name;
  std::function<void()> prepare;
  std::vector<std::string> arguments;
  int exitStatus;
  std::string errorText;
  friend void PrintTo(const HostileFileCase& c, std::ostream* out) { *out << c.name; }
};

void MakeFifo(const char* path) {
  if (::mkfifo(path, 0644) != 0) throw std::runtime_error("mkfifo failed");
}

class HostileFileTest : public ::testing::TestWithParam<HostileFileCase> {};

// Each would block or eat memory if read as a file: it is refused at once, with a short message
// naming the file.
TEST_P(HostileFileTest, IsRefusedAtOnceWithAShortMessage) {
  const HostileFileCase& c = GetParam();
  test::TTempDir dir;
  if (c.prepare) c.prepare();
  test::TChildProgram run(ZARVEX_RUN_PATH, c.arguments);
  EXPECT_EQ(run.Wait(60s), c.exitStatus) << "still running after a minute: " << run.Out();
  const std::string err = run.Err();
  EXPECT_NE(err.find(c.errorText), std::string::npos) << err;
  EXPECT_LT(err.size(), 300u) << err;
}

std::vector<HostileFileCase> HostileFileCases() {
  const std::string boot = test::TestRom("boot");
  return {
      {"imageIsAFifo",
       [] { MakeFifo("game.nes"); },
       {"game.nes"},
       1,
       "\"game.nes\": not a regular file but a FIFO (named pipe)"},
      {"imageIsAFolder",
       [] { fs::create_directory("game.nes"); },
       {"game.nes"},
       1,
       "\"game.nes\": " + SystemReason(EISDIR)},
      {"imageIsADevice",
       {},
       {"/dev/zero"},
       1,
       "\"/dev/zero\": not a regular file but a character device"},
      {"batteryFileIsAFifo",
       [] { MakeFifo(kBattery); },
       {test::TestRom("battery_starts")},
       1,
       "\"battery_starts.sav\": not a regular file but a FIFO (named pipe)"},
      {"inputScriptIsAFifo",
       [] { MakeFifo("moves.txt"); },
       {boot, "--input", "moves.txt"},
       1,
       "\"moves.txt\": not a regular file but a FIFO (named pipe)"},
      {"inputScriptIsDevZero",
       {},
       {boot, "--input", "/dev/zero"},
       1,
       "\"/dev/zero\": not a regular file but a character device"},
      // One line of a gigabyte, sparse, so it takes no disk.
      {"inputScriptOfAGigabyte",
       [] {
         std::ofstream("huge.txt").put('1');
         fs::resize_file("huge.txt", 1u << 30);
       },
       {boot, "--input", "huge.txt"},
       64,
       "huge.txt: the input script is larger than 16 MiB"},
      {"inputScriptWithAnOverlongLine",
       [] { std::ofstream("long.txt") << "1 1 A\n2 1 " << std::string(100000, 'B') << "\n"; },
       {boot, "--input", "long.txt"},
       64,
       "long.txt line 2: the line is longer than 4096 characters"},
      {"inputScriptWithALongBadWord",
       [] { std::ofstream("word.txt") << "1 1 " << std::string(4000, 'B') << "\n"; },
       {boot, "--input", "word.txt"},
       64,
       "word.txt line 1: unknown button \"BBBBBBBBBBBBBBBBBBBBBBBB\"...;"},
  };
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(HostileFileCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Each entry below folder: its kind, and the bytes of a regular file.
std::string FolderDescription(const fs::path& folder) {
  std::string description;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    description += entry.path().filename().string() + ": ";
    if (entry.is_directory()) {
      description += "(folder)";
    } else if (entry.is_fifo()) {
      description += "(FIFO)";
    } else {
      const std::vector<std::uint8_t> bytes = test::ReadBytes(entry.path().string());
      description.append(bytes.begin(), bytes.end());
    }
    description += '\n';
  }
  return description;
}

struct SettingsObstacleCase {
  const char* name;
  bool atStart;  // put in place before the start, else while the cartridge runs
  // Puts the obstacle beside or in place of the settings file; returns what keeps it up.
  std::shared_ptr<void> (*obstruct)(const fs::path& settings);
  std::chrono::seconds endsWithin;  // after the stop signal
  const char* errorText;            // on standard error at the end
  friend void PrintTo(const SettingsObstacleCase& c, std::ostream* out) { *out << c.name; }
};

class WindowSettingsObstacleTest : public ::testing::TestWithParam<SettingsObstacleCase> {};

// Whatever is in the settings' way, the window starts, runs the cartridge and ends on a stop
// signal, its battery file written; the obstacle stays as it was.
TEST_P(WindowSettingsObstacleTest, StartsAndEndsAndLeavesItAlone) {
  const SettingsObstacleCase& c = GetParam();
  test::TTempDir dir;
  test::WriteBytes(kBattery, Filled(0x50));
  const fs::path settings = dir.Path() / "home/.config/Tolvane/Plonder.conf";
  fs::create_directories(settings.parent_path());
  std::ofstream(settings) << "[General]\nWIN=0\n";
  std::shared_ptr<void> keep;
  if (c.atStart) keep = c.obstruct(settings);
  const auto started = StartWindow(dir);
  test::TChildProgram& window = *started;
  ASSERT_TRUE(WindowRunsTheCartridge(dir)) << window.Err();
  if (!c.atStart) keep = c.obstruct(settings);
  const std::string before = FolderDescription(settings.parent_path());
  window.Signal(SIGTERM);
  EXPECT_EQ(window.Wait(c.endsWithin), 143) << window.Err();
  EXPECT_EQ(test::ReadBytes(kBattery), CountedOnce(Filled(0x50)));
  EXPECT_EQ(FolderDescription(settings.parent_path()), before);
  EXPECT_NE(window.Err().find(c.errorText), std::string::npos) << window.Err();
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowSettingsObstacleTest,
    ::testing::Values(
        // Read at start, it is not written at exit.
        SettingsObstacleCase{"settingsFileIsAFifo", true,
                             [](const fs::path& settings) {
                               fs::remove(settings);
                               MakeFifo(settings.c_str());
                               return std::shared_ptr<void>();
                             },
                             60s, ""},
        SettingsObstacleCase{"settingsFileTurnsIntoAFifo", false,
                             [](const fs::path& settings) {
                               fs::remove(settings);
                               MakeFifo(settings.c_str());
                               return std::shared_ptr<void>();
                             },
                             60s, "Plonder.conf\": not a regular file but a FIFO"},
        SettingsObstacleCase{"lockIsAFolder", false,
                             [](const fs::path& settings) {
                               fs::create_directory(settings.string() + ".lock");
                               return std::shared_ptr<void>();
                             },
                             60s, "\"Plonder.conf.lock\" beside it cannot be taken"},
        // Held by this test, a running program, from just before the end: QSettings would wait
        // until the lock is 30 s old.
        SettingsObstacleCase{"lockHeldByARunningProgram", false,
                             [](const fs::path& settings) {
                               auto lock = std::make_shared<QLockFile>(
                                   QString::fromStdString(settings.string() + ".lock"));
                               if (!lock->tryLock()) throw std::runtime_error("no lock");
                               return std::shared_ptr<void>(lock);
                             },
                             15s, "\"Plonder.conf.lock\" beside it is held by another program"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zarvex

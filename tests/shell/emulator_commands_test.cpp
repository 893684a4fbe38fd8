// The application core's commands as the window issues them, from outside a run and from inside
// a frame's message pump: which commands are enabled, what Reset and the recent files do, and
// how a command's error is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"
#include "shell/RecentFiles.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

const std::string kNotAnImage = "notines.nes";
const std::string kMissing = "gone.nes";

std::string Boot() {
  return test::TestRom("boot");
}
// Counts the frames since its reset at $10 (the NMI of each frame adds one) and has a battery.
std::string Pads() {
  return test::TestRom("runner_pads");
}

using test::TCallbackPump;

// The window's two views, counted; setting up the emulation view fails while Fail is set, as a
// malformed full-screen mode makes it fail, and runs OnEmulationView, as the window's events
// handled during the intro would.
class TCountingViews final : public IDisplayViews {
 public:
  void SetEmulationView() override {
    ++EmulationViews;
    if (Fail) throw std::runtime_error("'' is not a valid integer value");
    if (OnEmulationView) OnEmulationView();
  }
  std::function<void()> OnEmulationView;
  void SetConsoleView() override { ++ConsoleViews; }
  bool Fail = false;
  int EmulationViews = 0;
  int ConsoleViews = 0;
};

struct TCore;

// What the core looked like at each reported error.
struct TReport {
  std::string Message;
  bool CartridgeStarted;
  std::vector<std::string> Log;
};

class TReportedErrors final : public IErrorReport {
 public:
  explicit TReportedErrors(TCore& core) : core_(core) {}
  void ReportError(std::exception_ptr error) override;
  std::vector<TReport> Reports;

 private:
  TCore& core_;
};

// The window's side of the core, in a temporary current directory: the log console, the error
// box and a message pump that pauses each run after a number of frames, as the window's Pause
// would, and can issue commands from inside the run before that.
struct TCore {
  TCore() { PauseAfter(1); }

  // The next run pauses at its frame `frames`; `each` runs in every frame's pump before that.
  void PauseAfter(int frames, std::function<void(int)> each = {}) {
    const int start = pump.Frames;
    pump.OnFrame = [this, start, frames, each](int total) {
      const int frame = total - start;
      if (each) each(frame);
      if (frame >= frames && emulator.EmulationRunning()) emulator.PauseOrRun();
      if (frame > frames + 100 && emulator.EmulationRunning()) {
        ADD_FAILURE() << "Pause does not stop the run";
        TEmulatorTestAccess::MachineOf(emulator).EmulationRunning = false;
      }
    };
  }
  static TEmulatorHost Links(TCore& core) {
    TEmulatorHost host;
    host.Log = &core.log;
    host.Pump = &core.pump;
    host.Errors = &core.errors;
    host.Views = &core.views;
    return host;
  }
  std::size_t Count(const std::string& line) const {
    return static_cast<std::size_t>(std::count(log.Lines.begin(), log.Lines.end(), line));
  }

  test::TTempDir dir;
  test::TLogRecorder log;
  TReportedErrors errors{*this};
  TCallbackPump pump;
  TCountingViews views;
  TEmulator emulator{Links(*this)};
};

void TReportedErrors::ReportError(std::exception_ptr error) {
  Reports.push_back({ErrorMessage(error), core_.emulator.CartridgeStarted(), core_.log.Lines});
}

// The enabled commands by name, and "Running" while the Pause/Run item reads "&Pause".
std::string Enabled(const TCommandStates& states) {
  const std::pair<bool, const char*> items[] = {
      {states.FreeRom, "FreeRom"},   {states.RomInfo, "RomInfo"}, {states.ScreenShot, "ScreenShot"},
      {states.PauseRun, "PauseRun"}, {states.Reset, "Reset"},     {states.Running, "Running"}};
  std::string names;
  for (const auto& [enabled, name] : items) {
    if (!enabled) continue;
    if (!names.empty()) names += ' ';
    names += name;
  }
  return names;
}

std::string LoadingLine(const std::string& file) {
  return "Loading Cartridge : \"" + file + "\".";
}

void WriteNotAnImage() {
  test::WriteBytes(kNotAnImage, {'N', 'O', 'T', ' ', 'N', 'E', 'S', 0});
}

constexpr const char* kAll = "FreeRom RomInfo ScreenShot PauseRun Reset";
constexpr const char* kAllRunning = "FreeRom RomInfo ScreenShot PauseRun Reset Running";

struct StateCase {
  const char* name;
  // Brings the core into the state and returns its command states there.
  TCommandStates (*reach)(TCore&);
  const char* enabled;
  friend void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }
};

class CommandStatesTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(CommandStatesTest, EnableTheCommandsThatCanRun) {
  TCore core;
  WriteNotAnImage();
  const TCommandStates states = GetParam().reach(core);
  EXPECT_EQ(Enabled(states), GetParam().enabled);
  EXPECT_TRUE(core.errors.Reports.empty());
  EXPECT_FALSE(core.emulator.InsideRunLoop());
}

const StateCase kStateCases[] = {
    {"programStart", [](TCore& c) { return c.emulator.CommandStates(); }, ""},
    {"running",
     [](TCore& c) {
       TCommandStates seen;
       c.PauseAfter(2, [&](int) { seen = c.emulator.CommandStates(); });
       c.emulator.LoadRom(Boot());
       return seen;
     },
     kAllRunning},
    {"pausedInsideTheRun",
     [](TCore& c) {
       c.emulator.LoadRom(Boot());
       return c.emulator.CommandStates();
     },
     kAll},
    {"resumedInsideTheRun",
     [](TCore& c) {
       c.emulator.LoadRom(Boot());
       TCommandStates seen;
       c.PauseAfter(2, [&](int) { seen = c.emulator.CommandStates(); });
       c.emulator.PauseOrRun();
       return seen;
     },
     kAllRunning},
    {"afterFreeRom",
     [](TCore& c) {
       c.emulator.LoadRom(Boot());
       c.emulator.FreeRom();
       return c.emulator.CommandStates();
     },
     "ScreenShot"},
    {"afterFreeRomInsideTheRun",
     [](TCore& c) {
       c.PauseAfter(3, [&](int frame) {
         if (frame == 2) c.emulator.FreeRom();
       });
       c.emulator.LoadRom(Boot());
       return c.emulator.CommandStates();
     },
     "ScreenShot"},
    {"failedLoadFirst",
     [](TCore& c) {
       c.emulator.LoadRom(kNotAnImage);
       return c.emulator.CommandStates();
     },
     ""},
    {"failedLoadAfterASuccess",
     [](TCore& c) {
       c.emulator.LoadRom(Boot());
       c.emulator.LoadRom(kNotAnImage);
       return c.emulator.CommandStates();
     },
     "ScreenShot"},
    {"failedLoadInsideTheRun",
     [](TCore& c) {
       c.PauseAfter(3, [&](int frame) {
         if (frame == 2) c.emulator.LoadRom(kNotAnImage);
       });
       c.emulator.LoadRom(Boot());
       return c.emulator.CommandStates();
     },
     "ScreenShot"},
    {"otherCartridgeLoadedInsideTheRun",
     [](TCore& c) {
       TCommandStates seen;
       c.PauseAfter(4, [&](int frame) {
         if (frame == 2) c.emulator.LoadRom(Pads());
         if (frame == 3) seen = c.emulator.CommandStates();
       });
       c.emulator.LoadRom(Boot());
       EXPECT_EQ(c.emulator.Cartridge().RomFileName, "runner_pads.nes");
       return seen;
     },
     kAllRunning},
};

INSTANTIATE_TEST_SUITE_P(States, CommandStatesTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Loading another image frees the running cartridge first, whether or not the new one starts.
TEST(EmulatorCommands, FailedLoadFreesThePreviousCartridgeFirst) {
  for (const bool insideTheRun : {false, true}) {
    SCOPED_TRACE(insideTheRun ? "inside the run" : "while paused");
    TCore core;
    WriteNotAnImage();
    if (insideTheRun) {
      core.PauseAfter(3, [&](int frame) {
        if (frame == 2) core.emulator.LoadRom(kNotAnImage);
      });
    }
    core.emulator.LoadRom(Pads());
    if (!insideTheRun) core.emulator.LoadRom(kNotAnImage);

    const auto& lines = core.log.Lines;
    const auto discharged = std::find(lines.begin(), lines.end(), "Cartridge discharged.");
    const auto loading = std::find(lines.begin(), lines.end(), LoadingLine(kNotAnImage));
    ASSERT_NE(loading, lines.end());
    EXPECT_LT(discharged, loading);
    EXPECT_EQ(lines.back(), "Unsupported file format.");
    EXPECT_TRUE(std::filesystem::exists("runner_pads.sav")) << "the battery was saved";
    EXPECT_FALSE(core.emulator.CartridgeStarted());
    EXPECT_TRUE(core.errors.Reports.empty());
  }
}

// F3, Pause/Run and Reset have nothing to act on: no log line, no run, no change of state.
// A start whose emulation view cannot be set up reports that and stops before its run. Nothing
// has run, so the cartridge is not freed: it stays started and paused, and Run and Free ROM then
// act on it as on any paused cartridge.
TEST(EmulatorCommands, ViewThatCannotBeSetUpStopsTheStartBeforeItsRun) {
  TCore core;
  core.views.Fail = true;
  core.emulator.LoadRom(Pads());

  ASSERT_EQ(core.errors.Reports.size(), 1u);
  EXPECT_EQ(core.errors.Reports[0].Message, "'' is not a valid integer value");
  EXPECT_TRUE(core.errors.Reports[0].CartridgeStarted);
  EXPECT_EQ(core.pump.Frames, 0) << "the run loop was not entered";
  EXPECT_EQ(core.log.Lines.back(), "6502 engine started.");
  EXPECT_EQ(core.views.ConsoleViews, 0);
  EXPECT_FALSE(std::filesystem::exists("runner_pads.sav")) << "not freed, so no battery written";
  EXPECT_EQ(Enabled(core.emulator.CommandStates()), kAll);

  core.PauseAfter(2);
  core.emulator.PauseOrRun();
  EXPECT_EQ(core.pump.Frames, 2);
  EXPECT_EQ(core.views.EmulationViews, 1) << "Run does not set the view up again";
  core.emulator.FreeRom();
  EXPECT_EQ(core.views.ConsoleViews, 1);
  EXPECT_TRUE(std::filesystem::exists("runner_pads.sav"));
  EXPECT_EQ(core.errors.Reports.size(), 1u);
}

// The window is closed or stopped while the new cartridge's view is set up: freed there, with its
// battery file written, the cartridge does not run.
TEST(EmulatorCommands, CartridgeFreedWhileItsViewIsSetUpDoesNotRun) {
  TCore core;
  core.views.OnEmulationView = [&core] { core.emulator.FreeRom(); };
  core.emulator.LoadRom(Pads());

  EXPECT_EQ(core.pump.Frames, 0) << "the run loop was not entered";
  EXPECT_FALSE(core.emulator.CartridgeStarted());
  EXPECT_FALSE(core.emulator.EmulationRunning());
  EXPECT_EQ(core.Count("Cartridge discharged."), 1u);
  EXPECT_TRUE(std::filesystem::exists("runner_pads.sav"));
  EXPECT_TRUE(core.errors.Reports.empty());
  EXPECT_EQ(Enabled(core.emulator.CommandStates()), "ScreenShot");
}

TEST(EmulatorCommands, WithoutACartridgeFreePauseAndResetDoNothing) {
  const std::pair<const char*, void (*)(TCore&)> situations[] = {
      {"programStart", [](TCore&) {}},
      {"afterFreeRom",
       [](TCore& c) {
         c.emulator.LoadRom(Boot());
         c.emulator.FreeRom();
       }},
      {"afterFailedLoad", [](TCore& c) { c.emulator.LoadRom(kNotAnImage); }},
  };
  const std::pair<const char*, void (TEmulator::*)()> commands[] = {
      {"FreeRom", &TEmulator::FreeRom},
      {"PauseOrRun", &TEmulator::PauseOrRun},
      {"Reset", &TEmulator::Reset},
  };
  for (const auto& [situation, reach] : situations) {
    for (const auto& [command, issue] : commands) {
      SCOPED_TRACE(std::string(situation) + ", " + command);
      TCore core;
      WriteNotAnImage();
      reach(core);
      const std::vector<std::string> log = core.log.Lines;
      const std::string enabled = Enabled(core.emulator.CommandStates());
      const int frames = core.pump.Frames;

      (core.emulator.*issue)();
      EXPECT_EQ(core.log.Lines, log);
      EXPECT_EQ(Enabled(core.emulator.CommandStates()), enabled);
      EXPECT_EQ(core.pump.Frames, frames);
      EXPECT_TRUE(core.errors.Reports.empty());
    }
  }
}

int FramesSinceReset(TCore& core) {
  return TEmulatorTestAccess::MachineOf(core.emulator).WorkRam[0x10];
}

TEST(EmulatorCommands, ResetWhilePausedRunsTheCartridgeAgainFromItsResetVector) {
  TCore core;
  core.PauseAfter(5);
  core.emulator.LoadRom(Pads());
  ASSERT_EQ(FramesSinceReset(core), 4) << "the NMIs of frames 0-3; the stop replaces the fifth";

  std::vector<int> counts;
  std::vector<std::string> states;
  core.PauseAfter(3, [&](int) {
    counts.push_back(FramesSinceReset(core));
    states.push_back(Enabled(core.emulator.CommandStates()));
  });
  core.emulator.Reset();
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2})) << "the reset code zeroed the count";
  EXPECT_EQ(states, std::vector<std::string>(3, kAllRunning));
  EXPECT_EQ(core.Count("Resetting 6502 engine ..."), 2u);
  EXPECT_EQ(Enabled(core.emulator.CommandStates()), kAll);
  EXPECT_TRUE(core.errors.Reports.empty());
}

// The runner's --frames 0: every start step, the battery file read, and no frame.
TEST(EmulatorCommands, ALoadWithoutARunStartsTheCartridgePaused) {
  TCore core;
  core.emulator.LoadCartridge(Pads(), false);
  EXPECT_EQ(core.pump.Frames, 0);
  EXPECT_EQ(core.log.Lines.back(), "6502 engine started.");
  EXPECT_EQ(Enabled(core.emulator.CommandStates()), kAll);
  Machine& machine = TEmulatorTestAccess::MachineOf(core.emulator);
  EXPECT_EQ(machine.Cpu.PC, machine.BusRead(0xFFFC) | machine.BusRead(0xFFFD) << 8)
      << "the CPU waits at its reset vector";
  core.emulator.PauseOrRun();
  EXPECT_EQ(core.pump.Frames, 1) << "Run starts it as after Pause";
  EXPECT_TRUE(core.errors.Reports.empty());
}

// Each Reset from inside the run hands the running loop the new program instead of starting a
// loop of its own inside the pump.
TEST(EmulatorCommands, ResetsFromInsideTheRunKeepOneRunLoop) {
  constexpr int kResets = 50;
  TCore core;
  int deepest = 0;
  std::vector<int> counts;
  bool runningAfterEachReset = true;
  core.PauseAfter(kResets + 1, [&](int frame) {
    counts.push_back(FramesSinceReset(core));
    if (frame > kResets) return;
    core.emulator.Reset();
    runningAfterEachReset = runningAfterEachReset && core.emulator.EmulationRunning();
    deepest = std::max(deepest, TEmulatorTestAccess::MachineOf(core.emulator).Cpu.RunDepth);
  });
  core.emulator.LoadRom(Pads());

  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(TEmulatorTestAccess::MachineOf(core.emulator).Cpu.RunDepth, 0);
  EXPECT_TRUE(runningAfterEachReset);
  EXPECT_EQ(counts, std::vector<int>(kResets + 1, 0)) << "every frame starts the program afresh";
  EXPECT_EQ(core.Count("Resetting 6502 engine ..."), static_cast<std::size_t>(kResets + 1));
  EXPECT_EQ(Enabled(core.emulator.CommandStates()), kAll);
  EXPECT_TRUE(core.errors.Reports.empty());
}

struct RecentCase {
  const char* name;
  TRecentFiles before;
  void (*command)(TEmulator&);
  TRecentFiles after;
  const char* loaded;  // the image whose loading the log shows; nullptr: none
  std::size_t errors;
  friend void PrintTo(const RecentCase& c, std::ostream* out) { *out << c.name; }
};

class RecentFilesTest : public ::testing::TestWithParam<RecentCase> {};

// In the cases, "<cwd>/" stands for the current folder of the run.
TRecentFiles InCurrentFolder(TRecentFiles files) {
  constexpr std::string_view kMark = "<cwd>/";
  for (std::string& file : files) {
    if (file.starts_with(kMark))
      file = (std::filesystem::current_path() / file.substr(kMark.size())).string();
  }
  return files;
}

TEST_P(RecentFilesTest, ListTheLoadedImagesNewestFirst) {
  const RecentCase& c = GetParam();
  TCore core;
  WriteNotAnImage();
  for (const char* name :
       {"a.nes", "b.nes", "c.nes", "d.nes", "e.nes", "f.nes", "Game.nes", "GAME.NES"}) {
    // Where file names ignore letter case (Windows), the last two are one file.
    if (!std::filesystem::exists(name)) std::filesystem::copy_file(Boot(), name);
  }
  core.emulator.Settings.RecentFiles = InCurrentFolder(c.before);

  c.command(core.emulator);

  EXPECT_EQ(core.emulator.Settings.RecentFiles, InCurrentFolder(c.after));
  const TRecentMenu menu = core.emulator.RecentMenu();
  for (std::size_t i = 0; i < c.after.size(); ++i) {
    EXPECT_EQ(menu.ItemVisible[i], !c.after[i].empty()) << "item " << i;
  }
  EXPECT_EQ(menu.SeparatorVisible, !c.after[0].empty());
  const auto& lines = core.log.Lines;
  const auto loads = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("Loading Cartridge : ");
  });
  if (c.loaded == nullptr) {
    EXPECT_EQ(loads, 0);
  } else {
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(core.Count(LoadingLine(c.loaded)), 1u);
  }
  EXPECT_EQ(core.errors.Reports.size(), c.errors);
}

const RecentCase kRecentCases[] = {
    {"intoAnEmptyList",
     {"", "", "", "", ""},
     [](TEmulator& e) { e.LoadRom("a.nes"); },
     {"<cwd>/a.nes", "", "", "", ""},
     "a.nes",
     0},
    {"dotPartsAreDropped",
     {"", "", "", "", ""},
     [](TEmulator& e) { e.LoadRom("./a.nes"); },
     {"<cwd>/a.nes", "", "", "", ""},
     "a.nes",
     0},
    {"fullListDropsItsLast",
     {"a.nes", "b.nes", "c.nes", "d.nes", "e.nes"},
     [](TEmulator& e) { e.LoadRom("f.nes"); },
     {"<cwd>/f.nes", "a.nes", "b.nes", "c.nes", "d.nes"},
     "f.nes",
     0},
    {"emptyFifthEntryFallsOff",
     {"a.nes", "b.nes", "c.nes", "d.nes", ""},
     [](TEmulator& e) { e.LoadRom("f.nes"); },
     {"<cwd>/f.nes", "a.nes", "b.nes", "c.nes", "d.nes"},
     "f.nes",
     0},
    {"gapsMoveDownWithTheirEntries",
     {"a.nes", "", "c.nes", "", "e.nes"},
     [](TEmulator& e) { e.LoadRom("f.nes"); },
     {"<cwd>/f.nes", "a.nes", "", "c.nes", ""},
     "f.nes",
     0},
    {"listedPathStaysWhereItIs",
     {"a.nes", "b.nes", "<cwd>/c.nes", "", ""},
     [](TEmulator& e) { e.LoadRom("c.nes"); },
     {"a.nes", "b.nes", "<cwd>/c.nes", "", ""},
     "c.nes",
     0},
    {"listedInOtherLetterCase",
     {"b.nes", "<cwd>/Game.nes", "c.nes", "", ""},
     [](TEmulator& e) { e.LoadRom("GAME.NES"); },
     {"b.nes", "<cwd>/Game.nes", "c.nes", "", ""},
     "GAME.NES",
     0},
    {"openRecentDoesNotReorder",
     {"a.nes", "b.nes", "c.nes", "", ""},
     [](TEmulator& e) { e.OpenRecentFile(2); },
     {"a.nes", "b.nes", "c.nes", "", ""},
     "c.nes",
     0},
    {"openEmptyEntryDoesNothing",
     {"a.nes", "b.nes", "", "", ""},
     [](TEmulator& e) { e.OpenRecentFile(3); },
     {"a.nes", "b.nes", "", "", ""},
     nullptr,
     0},
    // As settings written by hand may hold it: no separator above the items that are there.
    {"emptyFirstEntry",
     {"", "b.nes", "c.nes", "", ""},
     [](TEmulator& e) { e.OpenRecentFile(0); },
     {"", "b.nes", "c.nes", "", ""},
     nullptr,
     0},
    {"indexOutsideTheList",
     {"a.nes", "b.nes", "c.nes", "d.nes", "e.nes"},
     [](TEmulator& e) {
       e.OpenRecentFile(-1);
       e.OpenRecentFile(RecentFileCount);
     },
     {"a.nes", "b.nes", "c.nes", "d.nes", "e.nes"},
     nullptr,
     0},
    {"imageThatIsNotInesStaysListed",
     {"a.nes", "", "", "", ""},
     [](TEmulator& e) { e.LoadRom(kNotAnImage); },
     {"<cwd>/" + kNotAnImage, "a.nes", "", "", ""},
     "notines.nes",
     0},
    {"missingFileStaysListed",
     {"a.nes", "", "", "", ""},
     [](TEmulator& e) { e.LoadRom(kMissing); },
     {"<cwd>/" + kMissing, "a.nes", "", "", ""},
     "gone.nes",
     1},
};

INSTANTIATE_TEST_SUITE_P(Commands, RecentFilesTest, ::testing::ValuesIn(kRecentCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A path typed relative to one folder still opens from the list once the program runs elsewhere.
TEST(RecentFiles, ARelativeLoadOpensFromTheListInAnotherFolder) {
  TCore core;
  std::filesystem::copy_file(Boot(), "a.nes");
  core.emulator.LoadRom("a.nes");
  std::filesystem::create_directory("elsewhere");
  std::filesystem::current_path("elsewhere");
  core.emulator.OpenRecentFile(0);
  EXPECT_TRUE(core.errors.Reports.empty()) << core.errors.Reports.front().Message;
  EXPECT_EQ(core.Count("iNES file format found."), 2u);
}

// The menu shows every entry as UTF-8 text: UTF-8 as it is, other bytes as Windows-1252.
TEST(RecentFiles, CaptionsAreReadableWhateverTheBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"/roms/a.nes", "/roms/a.nes"},
      {"/spiele/\xC3\x9C"
       "ber.nes",
       "/spiele/\xC3\x9C"
       "ber.nes"},
      {"/pads/\xF0\x9F\x8E\xAE.nes", "/pads/\xF0\x9F\x8E\xAE.nes"},
      {"/roms/Caf\xE9.nes", "/roms/Caf\xC3\xA9.nes"},    // Latin-1
      {"\x80 \x81", "\xE2\x82\xAC \xEF\xBF\xBD"},        // Windows-1252, and a gap
      {"cut \xC3", "cut \xC3\x83"},                      // a character cut short
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // an overlong form
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"},  // above U+10FFFF
  };
  for (const auto& [path, caption] : cases) EXPECT_EQ(RecentFileCaption(path), caption) << path;
}

struct ErrorCase {
  const char* name;
  // Issues the command whose run fails.
  void (*command)(TCore&);
  const char* message;  // part of the reported error's text
  friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

class CommandErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Whatever fails inside a command, the cartridge is freed (its battery saved) before the error
// is reported, once, and the core takes the next command as if nothing had happened.
TEST_P(CommandErrorTest, ReportsOnceAfterTheFreeAndStaysUsable) {
  const ErrorCase& c = GetParam();
  TCore core;
  core.emulator.Settings.RecentFiles = {Pads(), "", "", "", ""};
  c.command(core);

  ASSERT_EQ(core.errors.Reports.size(), 1u);
  const TReport& report = core.errors.Reports[0];
  EXPECT_NE(report.Message.find(c.message), std::string::npos) << report.Message;
  EXPECT_FALSE(report.CartridgeStarted);
  const auto started = std::find(report.Log.rbegin(), report.Log.rend(), "6502 engine started.");
  const auto discharged =
      std::find(report.Log.rbegin(), report.Log.rend(), "Cartridge discharged.");
  EXPECT_LT(discharged, started) << "freed after its last start: "
                                 << testing::PrintToString(report.Log);
  EXPECT_TRUE(std::filesystem::exists("runner_pads.sav")) << "the battery was saved";
  EXPECT_EQ(Enabled(core.emulator.CommandStates()), "ScreenShot");
  EXPECT_FALSE(core.emulator.InsideRunLoop());

  const int frames = core.pump.Frames;
  core.PauseAfter(2);
  core.emulator.LoadCartridge(Boot());
  EXPECT_TRUE(core.emulator.CartridgeStarted());
  EXPECT_EQ(core.pump.Frames, frames + 2);
  EXPECT_EQ(core.log.Lines.back(), "6502 engine started.");
  EXPECT_EQ(core.errors.Reports.size(), 1u);
}

// The next run's second frame fails.
void FailAtFrameTwo(
    TCore& core,
    std::function<void()> failure = [] { throw std::runtime_error("the frame failed"); }) {
  core.PauseAfter(3, [failure](int frame) {
    if (frame == 2) failure();
  });
}

const ErrorCase kErrorCases[] = {
    {"inTheRunOfLoadRom",
     [](TCore& c) {
       FailAtFrameTwo(c);
       c.emulator.LoadRom(Pads());
     },
     "the frame failed"},
    {"inTheRunOfOpenRecentFile",
     [](TCore& c) {
       FailAtFrameTwo(c);
       c.emulator.OpenRecentFile(0);
     },
     "the frame failed"},
    {"inTheRunAfterPause",
     [](TCore& c) {
       c.emulator.LoadRom(Pads());
       FailAtFrameTwo(c);
       c.emulator.PauseOrRun();
     },
     "the frame failed"},
    {"inTheRunAfterReset",
     [](TCore& c) {
       c.emulator.LoadRom(Pads());
       FailAtFrameTwo(c);
       c.emulator.Reset();
     },
     "the frame failed"},
    {"somethingThatIsNoStdException",
     [](TCore& c) {
       FailAtFrameTwo(c, [] { throw 42; });
       c.emulator.LoadRom(Pads());
     },
     "an unknown error"},
    // The window loads a missing file while the cartridge runs: the load frees the running
    // cartridge first, then fails to open the file.
    {"inALoadIssuedInsideTheRun",
     [](TCore& c) {
       FailAtFrameTwo(c, [&c] { c.emulator.LoadRom(kMissing); });
       c.emulator.LoadRom(Pads());
     },
     "gone.nes\": "},
};

INSTANTIATE_TEST_SUITE_P(Commands, CommandErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zarvex

// The main window on the offscreen platform: menu states, recent files, keys, closing while a
// cartridge runs, the settings file and the log console. What happens inside a run is posted to
// the window's pump before the blocking load, as a user's clicks would arrive.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "QtPrinters.h"
#include "QtWindowDriving.h"
#include "platform/qt/DXDraw.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/QtSettingsStore.h"
#include "shell/EmulationSpeed.h"
#include "shell/EmulatorTestAccess.h"
#include "shell/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;
using test::TDialogs;
using test::TRunScript;

constexpr std::uint16_t kPad1History = 0x300;  // pad_ports: controller 1 byte of frame f
constexpr std::uint8_t kPadRight = 0x80;

std::string DemoRom() {
  return std::string(ZARVEX_TEST_ROM_DIR) + "/zarvex-demo.nes";
}

struct TMenuStates {
  bool FreeRom, RomInfo, ScreenShot, Pause, Reset;
  QString PauseCaption;
  bool operator==(const TMenuStates&) const = default;
};

void PrintTo(const TMenuStates& s, std::ostream* out) {
  *out << "{FreeRom " << s.FreeRom << ", RomInfo " << s.RomInfo << ", ScreenShot " << s.ScreenShot
       << ", Pause " << s.Pause << ", Reset " << s.Reset << ", \"" << s.PauseCaption.toStdString()
       << "\"}";
}

// The states as the menus show them when opened.
TMenuStates MenuStates(TfrmNES& window) {
  window.mnuFileClick();
  window.mnuCPUClick();
  return {window.mnuFreeROM->isEnabled(),      window.mnuRom->isEnabled(),
          window.mnuSavesnapshot->isEnabled(), window.mnuPause->isEnabled(),
          window.mnuReset->isEnabled(),        window.mnuPause->text()};
}

QStringList TerminalLines(const TfrmNES& window) {
  return window.Terminal().toPlainText().split('\n');
}

class MainWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<TfrmNES> MakeWindow(const fs::path& ini) { return test::ShownWindow(ini, clock); }
  std::unique_ptr<TfrmNES> MakeWindow() { return MakeWindow(iniPath); }
  // A file that exists but is no iNES image: its load fails without an error box.
  std::string NotACartridge(const std::string& name) {
    const std::string path = (dir.Path() / name).string();
    test::WriteBytes(path, {'n', 'o', 't', ' ', 'i', 'N', 'E', 'S'});
    return path;
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.Texts.isEmpty()) << dialogs.Texts.join(" | ").toStdString();
  }

  test::TTempDir dir;  // also the current directory, where battery files go
  fs::path iniPath = dir.Path() / "Plonder.conf";
  test::TFakeClock clock;
  TDialogs dialogs;
};

TEST_F(MainWindowTest, MenuStatesFollowTheCartridge) {
  const TMenuStates none{false, false, false, false, false, "&Run"};
  const TMenuStates running{true, true, true, true, true, "&Pause"};
  const TMenuStates paused{true, true, true, true, true, "&Run"};
  const TMenuStates freed{false, false, true, false, false, "&Run"};

  auto window = MakeWindow();
  EXPECT_EQ(MenuStates(*window), none) << "at start";
  EXPECT_TRUE(window->mnuLoadROM->isEnabled());

  TMenuStates inRun{};
  TRunScript script(*window, {{[] { return true; },
                               [&] {
                                 inRun = MenuStates(*window);
                                 window->mnuPause->trigger();
                               }}});
  window->LoadRomPath(test::TestRom("boot"));
  ASSERT_TRUE(script.Finished());
  EXPECT_EQ(inRun, running) << "while running";
  EXPECT_EQ(MenuStates(*window), paused) << "after Pause";

  // Run again, then Free ROM from inside the run: the run loop ends with the cartridge.
  TMenuStates resumed{};
  TRunScript again(*window, {{[] { return true; },
                              [&] {
                                resumed = MenuStates(*window);
                                window->mnuFreeROM->trigger();
                              }}});
  window->mnuPause->trigger();
  ASSERT_TRUE(again.Finished());
  EXPECT_EQ(resumed, running) << "after Run";
  EXPECT_EQ(MenuStates(*window), freed) << "after Free ROM";
  EXPECT_FALSE(window->Core().CartridgeStarted());

  auto other = MakeWindow(dir.Path() / "other.conf");
  other->LoadRomPath(NotACartridge("plain.nes"));
  EXPECT_EQ(MenuStates(*other), none) << "after a failed load";
  EXPECT_TRUE(TerminalLines(*other).contains("Unsupported file format."));
}

TEST_F(MainWindowTest, FileMenuShowsTheNonEmptyRecentFiles) {
  struct TCase {
    std::array<std::string, RecentFileCount> Files;
    bool Separator;
  };
  const TCase cases[] = {
      {{"", "", "", "", ""}, false},
      {{"/roms/a.nes", "", "", "", ""}, true},
      {{"", "/roms/b.nes", "", "/roms/d.nes", ""}, false},
      {{"/a.nes", "/b.nes", "/c.nes", "/d.nes", "/e.nes"}, true},
  };
  auto window = MakeWindow();
  for (const TCase& c : cases) {
    window->Core().Settings.RecentFiles = c.Files;
    window->mnuFileClick();
    EXPECT_EQ(window->MRUSeparator->isVisible(), c.Separator) << c.Files[0];
    for (int i = 0; i < RecentFileCount; ++i) {
      const std::string& file = c.Files[static_cast<std::size_t>(i)];
      EXPECT_EQ(window->MRU[i]->isVisible(), !file.empty()) << i;
      EXPECT_EQ(window->MRU[i]->text(), QString::fromStdString(file)) << i;
    }
  }

  // Loads put their path in front once, whatever its letter case.
  window->Core().Settings.RecentFiles = {};
  const std::string first = NotACartridge("Game.nes");
  const std::string upper = NotACartridge("GAME.NES");
  const std::string second = NotACartridge("other.nes");
  window->LoadRomPath(first);
  window->LoadRomPath(upper);
  window->LoadRomPath(second);
  window->mnuFileClick();
  EXPECT_EQ(window->MRU[0]->text(), QString::fromStdString(second));
  EXPECT_EQ(window->MRU[1]->text(), QString::fromStdString(first));
  EXPECT_FALSE(window->MRU[2]->isVisible());
  EXPECT_TRUE(window->MRUSeparator->isVisible());

  // A recent item loads its file.
  window->MRU[1]->trigger();
  EXPECT_EQ(TerminalLines(*window).filter("Loading Cartridge").last(),
            "Loading Cartridge : \"Game.nes\".");
}

// Keys go to the focus widget; the window's filter notes them for the controllers and acts on
// the hotkeys.
TEST_F(MainWindowTest, KeysReachTheCartridgeAndF3FreesIt) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->isActiveWindow()) << "the offscreen platform did not activate the window";
  Machine& machine = TEmulatorTestAccess::MachineOf(window->Core());
  auto send = [](QEvent::Type type, int key) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QWidget* target = QApplication::focusWidget();
    QApplication::sendEvent(target != nullptr ? target : QApplication::activeWindow(), &event);
  };
  const auto frame = test::PadPortsFrames(*window);
  int pressedAt = 0;
  int releasedAt = 0;
  std::vector<std::uint8_t>
      history;  // controller 1 as the program saw it, kept before F3 clears it
  TRunScript script(*window, {{[&] { return frame() >= 3; },
                               [&] {
                                 pressedAt = frame();
                                 send(QEvent::KeyPress, Qt::Key_Right);
                               }},
                              {[&] { return frame() >= pressedAt + 4; },
                               [&] {
                                 releasedAt = frame();
                                 send(QEvent::KeyRelease, Qt::Key_Right);
                               }},
                              {[&] { return frame() >= releasedAt + 3; },
                               [&] {
                                 history.assign(machine.WorkRam + kPad1History,
                                                machine.WorkRam + kPad1History + frame());
                                 send(QEvent::KeyPress, Qt::Key_F3);
                               }}});
  window->LoadRomPath(test::TestRom("pad_ports"));
  ASSERT_TRUE(script.Finished());
  EXPECT_FALSE(window->Core().CartridgeStarted()) << "F3 frees the cartridge";
  EXPECT_EQ(TerminalLines(*window).last(), "Cartridge discharged.");
  // The frame of a press or release may have polled either side of it: only those are left out.
  ASSERT_GE(static_cast<int>(history.size()), releasedAt + 3);
  for (int f = 0; f < static_cast<int>(history.size()); ++f) {
    const std::uint8_t pad = history[static_cast<std::size_t>(f)];
    if (f < pressedAt || f > releasedAt) {
      EXPECT_EQ(pad, 0) << "frame " << f;
    } else if (f > pressedAt && f < releasedAt) {
      EXPECT_EQ(pad, kPadRight) << "frame " << f;
    }
  }
}

// A key where the window system delivers it: to an open popup, which holds the keyboard, else to
// the focus widget of the active window.
void SendKeyAsTyped(QEvent::Type type, int key) {
  QKeyEvent event(type, key, Qt::NoModifier);
  QWidget* target = QApplication::activePopupWidget();
  if (target == nullptr) target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  ASSERT_NE(target, nullptr) << "no window has the keyboard";
  QApplication::sendEvent(target, &event);
}

// A path typed into a file dialog and Enter: the dialog closes, and the completion list of its
// file name box pops up again once the folder it waited for has been read, as after a quick
// typist. With the dialog gone by then, nothing pops up over the game: the controller keys and F3
// reach it.
TEST_F(MainWindowTest, TypedPathInAFileDialogLeavesNoPopupOverTheGame) {
  struct TCase {
    const char* name;
    std::function<void(TfrmNES&)> open;  // from inside the run
    std::string path;
  };
  const std::string rom = test::TestRom("pad_ports");
  test::WriteBytes((dir.Path() / "shot-before.bmp").string(), {'B', 'M'});  // "shot" completes
  const TCase cases[] = {
      {"Load ROM", [](TfrmNES&) { SendKeyAsTyped(QEvent::KeyPress, Qt::Key_F2); }, rom},
      {"Screen Shot", [](TfrmNES& w) { w.mnuSavesnapshot->trigger(); },
       (dir.Path() / "shot").string()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = MakeWindow(dir.Path() / (std::string(c.name) + ".conf"));
    Machine& machine = TEmulatorTestAccess::MachineOf(window->Core());
    QPointer<QCompleter> completer;
    dialogs.FileDialogs = 0;
    dialogs.AnswerFileDialog = [&](QFileDialog& dialog) {
      if (completer) return;  // the wait below runs this again
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      completer = name->completer();
      ASSERT_NE(completer, nullptr);
      const fs::path path(c.path);
      dialog.setDirectory(QString::fromStdString(path.parent_path().string()));
      QTest::keyClicks(name, QString::fromStdString(path.filename().string()));
      QElapsedTimer read;
      read.start();
      while (completer->completionCount() == 0 && read.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
      }
      static_cast<QDialog&>(dialog).accept();  // as Enter in the file name box
    };
    const auto frame = test::PadPortsFrames(*window);
    int pressedAt = 0;
    QWidget* popupAtKey = nullptr;
    std::uint8_t padSeen = 0;
    bool freedByF3 = false;
    TRunScript script(*window, {{[&] { return frame() >= 2; }, [&] { c.open(*window); }},
                                {[&] {
                                   return dialogs.FileDialogs == 1 &&
                                          QApplication::activeModalWidget() == nullptr &&
                                          window->isActiveWindow();
                                 },
                                 [&] {
                                   if (completer) completer->complete();  // the folder read at last
                                   popupAtKey = QApplication::activePopupWidget();
                                   pressedAt = frame();
                                   SendKeyAsTyped(QEvent::KeyPress, Qt::Key_Right);
                                 }},
                                {[&] { return frame() >= pressedAt + 4; },
                                 [&] {
                                   padSeen = machine.WorkRam[kPad1History + frame() - 1];
                                   SendKeyAsTyped(QEvent::KeyRelease, Qt::Key_Right);
                                   SendKeyAsTyped(QEvent::KeyPress, Qt::Key_F3);
                                   freedByF3 = !window->Core().CartridgeStarted();
                                   window->Core().FreeRom();  // ends the run all the same
                                 }}});
    window->LoadRomPath(rom);
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(popupAtKey, nullptr) << "a popup over the game";
    EXPECT_EQ(padSeen, kPadRight) << "the cartridge did not see the key";
    EXPECT_TRUE(freedByF3);
    EXPECT_TRUE(window->isActiveWindow());
  }
  EXPECT_TRUE(fs::exists(dir.Path() / "shot.bmp"));
}

// A recent file chosen in the File menu with the keyboard: its cartridge runs inside the menu's
// handling of Enter, and keys from the window system, delivered to the window, reach it.
TEST_F(MainWindowTest, MenuCommandChosenByKeyboardLeavesTheKeysToTheGame) {
  auto window = MakeWindow();
  window->Core().Settings.RecentFiles = {test::TestRom("pad_ports"), "", "", "", ""};
  Machine& machine = TEmulatorTestAccess::MachineOf(window->Core());
  const auto frame = test::PadPortsFrames(*window);
  int pressedAt = 0;
  std::uint8_t padSeen = 0;
  bool freedByF3 = false;
  QWindow* screenWindow = window->windowHandle();
  TRunScript script(*window, {{[&] { return frame() >= 2; },
                               [&] {
                                 pressedAt = frame();
                                 QTest::keyPress(screenWindow, Qt::Key_Right);
                               }},
                              {[&] { return frame() >= pressedAt + 4; },
                               [&] {
                                 padSeen = machine.WorkRam[kPad1History + frame() - 1];
                                 QTest::keyRelease(screenWindow, Qt::Key_Right);
                                 QTest::keyClick(screenWindow, Qt::Key_F3);
                                 freedByF3 = !window->Core().CartridgeStarted();
                                 window->Core().FreeRom();  // ends the run all the same
                               }}});
  window->mnuFile->popup(window->mapToGlobal(QPoint(0, 0)));
  QApplication::processEvents();
  ASSERT_TRUE(window->mnuFile->isVisible());
  for (int i = 0; i < 10 && window->mnuFile->activeAction() != window->MRU[0]; ++i) {
    QTest::keyClick(window->mnuFile, Qt::Key_Down);
  }
  ASSERT_EQ(window->mnuFile->activeAction(), window->MRU[0]);
  QTest::keyClick(window->mnuFile, Qt::Key_Return);
  ASSERT_TRUE(script.Finished());
  EXPECT_EQ(padSeen, kPadRight) << "the cartridge did not see the key";
  EXPECT_TRUE(freedByF3);
}

// Closing inside the emulation frees the cartridge at once and closes the window once the run
// loop has returned; then the settings are written with the cartridge in front.
TEST_F(MainWindowTest, ClosingWhileEmulatingFreesTheCartridgeThenCloses) {
  const fs::path demo = DemoRom();
  if (!fs::exists(demo)) GTEST_SKIP() << "no demo cartridge at " << demo;
  const std::vector<std::pair<const char*, std::function<void(TfrmNES&)>>> closers = {
      {"close()", [](TfrmNES& w) { w.close(); }},
      {"Esc",
       [](TfrmNES&) {
         QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QWidget* target = QApplication::focusWidget();
         QApplication::sendEvent(target != nullptr ? target : QApplication::activeWindow(), &event);
       }},
  };
  for (const auto& closer : closers) {
    const auto& name = closer.first;
    const auto& closeIt = closer.second;  // a plain reference: lambdas may capture it
    SCOPED_TRACE(name);
    const fs::path ini = dir.Path() / (std::string(name) + ".conf");
    fs::remove("zarvex-demo.sav");
    auto window = MakeWindow(ini);
    bool visibleInRun = false;
    bool stillStartedAfterClose = true;
    int frames = 0;
    TRunScript script(*window, {{[&] { return ++frames >= 10; },
                                 [&] {
                                   closeIt(*window);
                                   visibleInRun = window->isVisible();
                                   stillStartedAfterClose = window->Core().CartridgeStarted();
                                 }}});
    window->LoadRomPath(demo.string());
    ASSERT_TRUE(script.Finished());
    EXPECT_FALSE(stillStartedAfterClose) << "the close frees the cartridge at once";
    EXPECT_TRUE(visibleInRun) << "but the window waits for the run loop";
    EXPECT_FALSE(window->isVisible()) << "closed once the run loop returned";
    EXPECT_EQ(TerminalLines(*window).last(), "Cartridge discharged.");
    ASSERT_TRUE(fs::exists("zarvex-demo.sav"));
    EXPECT_EQ(fs::file_size("zarvex-demo.sav"), 8192u);

    window->SaveSettingsAtExit();
    QSettings written(QString::fromStdString(ini.string()), QSettings::IniFormat);
    EXPECT_EQ(written.value("MRU1").toString(), QString::fromStdString(demo.string()));
  }
}

// Logging out: the session manager asks for the data and may end the program at any moment
// after. The battery file and the settings are written at once, the cartridge runs on, and a
// failed save goes to standard error instead of a message box nobody may close.
TEST_F(MainWindowTest, SessionEndWritesTheBatteryFileAndSettingsAndTheCartridgeRunsOn) {
  const std::string rom = test::TestRom("battery_starts");
  auto window = MakeWindow();
  bool startedAfterSave = false;
  bool startedAfterFailedSave = false;
  std::vector<std::uint8_t> saved;
  int frames = 0;
  TRunScript script(*window,
                    {{[&] { return ++frames >= 5; },
                      [&] {
                        window->SaveForSessionEnd();
                        startedAfterSave = window->Core().CartridgeStarted();
                        saved = test::ReadBytes("battery_starts.sav");
                        TEmulatorTestAccess::MachineOf(window->Core()).BusWrite(0x6000, 0x77);
                        const test::TFileSizeLimit diskFull(4096);
                        window->SaveForSessionEnd();
                        startedAfterFailedSave = window->Core().CartridgeStarted();
                      }},
                     {[&] { return ++frames >= 10; }, [&] { window->close(); }}});
  window->LoadRomPath(rom);
  ASSERT_TRUE(script.Finished());
  EXPECT_TRUE(startedAfterSave);
  EXPECT_TRUE(startedAfterFailedSave);
  ASSERT_EQ(saved.size(), 8192u);
  EXPECT_EQ(saved[0], 1) << "the count of this start";
  EXPECT_TRUE(fs::is_regular_file(iniPath)) << "the settings are written with the battery file";
  EXPECT_EQ(test::ReadBytes("battery_starts.sav")[0], 0x77) << "written again at the close";
}

TEST_F(MainWindowTest, SettingsRoundTripThroughTheIniFile) {
  const std::string rom = NotACartridge("kept.nes");
  {
    auto window = MakeWindow();
    window->Core().Settings.Pad1Keys[PadKeyA] = 65;
    window->Core().Settings.WindowMode = WindowModeDouble;
    window->Core().Settings.StateSlot = 7;
    window->LoadRomPath(rom);
    window->SaveSettingsAtExit();
  }
  ASSERT_TRUE(fs::is_regular_file(iniPath));
  auto window = MakeWindow();
  EXPECT_EQ(window->Core().Settings.RecentFiles[0], rom);
  EXPECT_EQ(window->Core().Settings.Pad1Keys[PadKeyA], 65);
  EXPECT_EQ(window->Core().Settings.WindowMode, WindowModeDouble);
  EXPECT_EQ(window->Core().Settings.StateSlot, 7);
  window->mnuFileClick();
  EXPECT_TRUE(window->MRU[0]->isVisible());
  EXPECT_EQ(window->MRU[0]->text(), QString::fromStdString(rom));
}

// A settings file that cannot be read is never overwritten: a folder in its place. The start
// says so once, in the log console and in a message box over the window.
TEST_F(MainWindowTest, UnreadableSettingsStartEmptyAndAreNotSaved) {
  fs::create_directories(iniPath);
  auto window = MakeWindow();
  const QString message = QString::fromStdString(
      UnreadableSettingsMessage(TFileError(iniPath.string(), SystemReason(EISDIR))));
  EXPECT_EQ(TerminalLines(*window).count(message), 1)
      << window->Terminal().toPlainText().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.Texts.isEmpty(); }, 5000));
  EXPECT_EQ(dialogs.Texts, QStringList{message});
  dialogs.Texts.clear();
  for (const std::string& file : window->Core().Settings.RecentFiles) EXPECT_EQ(file, "");
  window->mnuFileClick();
  EXPECT_FALSE(window->MRUSeparator->isVisible());
  window->LoadRomPath(NotACartridge("new.nes"));
  window->SaveSettingsAtExit();
  EXPECT_TRUE(fs::is_directory(iniPath));
  EXPECT_TRUE(fs::is_empty(iniPath));
  EXPECT_TRUE(dialogs.Texts.isEmpty()) << "no write was tried, so none was refused";
  EXPECT_EQ(TerminalLines(*window).count(message), 1);
}

// A name typed relative to the current folder, in Latin-1 as older file systems keep names: the
// list keeps its absolute path byte for byte, the menu shows it readably, and it opens again.
TEST_F(MainWindowTest, ARecentFileOfAnyNameIsKeptWholeAndOpensAgain) {
  const std::string name = "Caf\xE9.nes";
  NotACartridge(name);
  const std::string folder = fs::current_path().string();
  {
    auto window = MakeWindow();
    window->LoadRomPath(name);
    window->SaveSettingsAtExit();
  }
  auto window = MakeWindow();
  EXPECT_EQ(window->Core().Settings.RecentFiles[0], folder + "/" + name);
  window->mnuFileClick();
  EXPECT_EQ(window->MRU[0]->text(), QString::fromStdString(folder + "/Caf\xC3\xA9.nes"));
  window->MRU[0]->trigger();
  EXPECT_EQ(TerminalLines(*window).count("Unsupported file format."), 1);
}

// The log console shows the core's lines in their order, from the window's start on.
TEST_F(MainWindowTest, TerminalShowsTheCoreLinesInOrder) {
  // The same steps on a bare core with a fresh store of its own.
  test::TLogRecorder expected;
  {
    test::TEmulatorRig rig;
    rig.machine.Host.Log = &expected;
    TQtSettingsStore store((dir.Path() / "bare.conf").string());
    LoadSettings(store, rig.emulator.Settings, expected);
    rig.emulator.LoadRom(test::TestRom("boot"));
    rig.emulator.FreeRom();
  }
  ASSERT_FALSE(expected.Lines.empty());

  auto window = MakeWindow();
  TRunScript script(*window, {{[] { return true; },
                               [&] {
                                 // Opening the menu brings its states up to date, as a user's
                                 // click would.
                                 window->mnuFileClick();
                                 window->mnuFreeROM->trigger();
                               }}});
  window->LoadRomPath(test::TestRom("boot"));
  ASSERT_TRUE(script.Finished());
  QStringList want;
  for (const std::string& line : expected.Lines) want << QString::fromStdString(line);
  EXPECT_EQ(TerminalLines(*window), want);
  EXPECT_TRUE(want.contains("Loading Cartridge : \"boot.nes\"."));
}

// The console keeps the latest lines, and one line above them says how many came before: lines
// dropped by the console itself, and lines that never reached it because more than it keeps came
// in one batch.
TEST_F(MainWindowTest, TheConsoleKeepsTheLatestLinesAndSaysHowManyWentBefore) {
  struct Case {
    const char* name;
    std::vector<int> batches;  // lines appended before each pump
  };
  const Case cases[] = {
      {"as many as it keeps", {5000, TfrmNES::MaxTerminalLines - 5000}},
      {"one more", {TfrmNES::MaxTerminalLines + 1}},
      {"two batches over the limit", {6000, 6000}},
      {"one batch of many more", {25000}},
      {"and more after it", {25000, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = MakeWindow();
    const QString start = window->Terminal().toPlainText();
    const int startLines = start.isEmpty() ? 0 : static_cast<int>(start.split('\n').size());
    int appended = 0;
    for (const int lines : c.batches) {
      for (int i = 0; i < lines; ++i) window->AppendLine("line " + std::to_string(++appended));
      window->ProcessMessages();
    }
    const QStringList shown = TerminalLines(*window);
    const int dropped = std::max(0, startLines + appended - TfrmNES::MaxTerminalLines);
    if (dropped == 0) {
      EXPECT_EQ(shown.size(), startLines + appended);
    } else {
      ASSERT_EQ(shown.size(), TfrmNES::MaxTerminalLines + 1);
      EXPECT_EQ(shown.front().toStdString(), DroppedLinesNote(static_cast<std::uint64_t>(dropped)));
      EXPECT_EQ(shown[1], QString("line %1").arg(appended - TfrmNES::MaxTerminalLines + 1));
    }
    EXPECT_EQ(shown.back(), QString("line %1").arg(appended));
  }
}

// A flood the log folds, over many frames: the console shows the cycle twice and then one line
// that counts the rest, however many frames it went on.
TEST_F(MainWindowTest, AFoldedFloodLeavesOneSummaryInTheConsole) {
  auto window = MakeWindow();
  int frames = 0;
  TRunScript script(*window, {{[&] { return ++frames >= 60; },
                               [&] {
                                 window->mnuFileClick();
                                 window->mnuFreeROM->trigger();
                               }}});
  window->LoadRomPath(test::TestRom("log_flood_17"));
  ASSERT_TRUE(script.Finished());
  const QStringList shown = TerminalLines(*window);
  EXPECT_EQ(shown.filter("(the 17 lines above repeated ").size(), 1)
      << shown.join('\n').toStdString();
  EXPECT_LT(shown.size(), 100);
  EXPECT_EQ(shown.back(), "Cartridge discharged.");
}

// A cartridge whose log is one cycle longer than any the log folds: the lines of the run reach
// the console once it ends, the latest of them.
TEST_F(MainWindowTest, ALogFloodLeavesTheConsoleItsLatestLines) {
  auto window = MakeWindow();
  int frames = 0;
  TRunScript script(*window, {{[&] { return ++frames >= 20; },
                               [&] {
                                 window->mnuFileClick();
                                 window->mnuFreeROM->trigger();
                               }}});
  window->LoadRomPath(test::TestRom("log_flood_4096"));
  ASSERT_TRUE(script.Finished());
  const QStringList shown = TerminalLines(*window);
  ASSERT_EQ(shown.size(), TfrmNES::MaxTerminalLines + 1);
  EXPECT_TRUE(shown.front().endsWith(" earlier lines dropped)")) << shown.front().toStdString();
  EXPECT_TRUE(shown[1].startsWith("Ignore read at address $5")) << shown[1].toStdString();
  EXPECT_EQ(shown.back(), "Cartridge discharged.");
}

// A key as the window system delivers it, to the focus widget of the active window.
void SendKey(QEvent::Type type, int key, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
  QWidget* target = QApplication::focusWidget();
  QApplication::sendEvent(target != nullptr ? target : QApplication::activeWindow(), &event);
}

// Another window comes to the front, as a click on it would bring it.
void BringToFront(QWidget& other) {
  other.show();
  other.activateWindow();
  QApplication::setActiveWindow(&other);
}

void TypeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendKey(QEvent::KeyPress, key, false, modifiers);
  SendKey(QEvent::KeyRelease, key, false, modifiers);
}

// The Speed submenu lists the speeds, one checked: the chosen one, whether chosen there or with
// - and =, which step through the list and stop at its ends.
TEST_F(MainWindowTest, SpeedMenuAndTheMinusAndEqualsKeysChooseTheSpeed) {
  auto window = MakeWindow();
  QStringList captions;
  for (QAction* item : window->mnuSpeed->actions()) captions << item->text();
  EXPECT_EQ(captions, (QStringList{"25 %", "50 %", "100 %", "200 %", "400 %", "Unlimited"}));
  const auto checked = [&] {
    window->mnuCPUClick();
    QStringList names;
    for (QAction* item : window->mnuSpeeds) {
      EXPECT_TRUE(item->isCheckable());
      if (item->isChecked()) names << item->text();
    }
    return names;
  };
  EXPECT_EQ(checked(), QStringList{"100 %"}) << "at start";

  struct Case {
    const char* name;
    std::function<void()> act;
    std::int32_t speed;
  };
  const Case cases[] = {
      {"the menu's 25 %", [&] { window->mnuSpeeds[0]->trigger(); }, 25},
      {"- at the slowest", [] { TypeKey(Qt::Key_Minus); }, 25},
      {"=", [] { TypeKey(Qt::Key_Equal); }, 50},
      {"= held, repeating",
       [] {
         SendKey(QEvent::KeyPress, Qt::Key_Equal);
         SendKey(QEvent::KeyPress, Qt::Key_Equal, true);
         SendKey(QEvent::KeyPress, Qt::Key_Equal, true);
         SendKey(QEvent::KeyRelease, Qt::Key_Equal);
       },
       400},
      {"= to unlimited", [] { TypeKey(Qt::Key_Equal); }, UnlimitedSpeed},
      {"= at the fastest", [] { TypeKey(Qt::Key_Equal); }, UnlimitedSpeed},
      {"-", [] { TypeKey(Qt::Key_Minus); }, 400},
      {"the menu's 100 %", [&] { window->mnuSpeeds[2]->trigger(); }, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(window->Core().Speed(), c.speed);
    EXPECT_EQ(checked(), QStringList{QString::fromStdString(SpeedCaption(c.speed))});
  }
  EXPECT_FALSE(window->mnuSpeed->isEnabled()) << "no cartridge: as Pause and Reset";

  // Chosen while the cartridge runs, the speed paces the next frames.
  std::int32_t paced = -1;
  TRunScript script(*window, {{[] { return true; }, [&] { window->mnuSpeeds[1]->trigger(); }},
                              {[] { return true; },
                               [&] {
                                 paced = window->Core().PacedSpeed();
                                 EXPECT_TRUE(window->mnuSpeed->isEnabled());
                                 window->Core().FreeRom();
                               }}});
  window->LoadRomPath(test::TestRom("boot"));
  ASSERT_TRUE(script.Finished());
  EXPECT_EQ(paced, 50);
}

// Tab held fast-forwards, its key's repeats change nothing, and letting go or another window
// in front ends it.
TEST_F(MainWindowTest, TabHeldFastForwardsUntilReleasedOrTheWindowLosesTheFocus) {
  auto window = MakeWindow();
  window->Core().Settings.FastForwardSpeed = UnlimitedSpeed;
  QWidget other;
  std::vector<std::string> seen;
  const auto note = [&](const char* when) {
    seen.push_back(std::string(when) + (window->Core().FastForwarding() ? " fast " : " normal ") +
                   std::to_string(window->Core().PacedSpeed()));
  };
  int frames = 0;
  TRunScript script(*window, {{[&] { return ++frames >= 3; },
                               [&] {
                                 SendKey(QEvent::KeyPress, Qt::Key_Tab);
                                 note("pressed");
                                 SendKey(QEvent::KeyRelease, Qt::Key_Tab, true);
                                 SendKey(QEvent::KeyPress, Qt::Key_Tab, true);
                                 note("repeating");
                               }},
                              {[&] { return ++frames >= 8; },
                               [&] {
                                 SendKey(QEvent::KeyRelease, Qt::Key_Tab);
                                 note("released");
                                 SendKey(QEvent::KeyPress, Qt::Key_Tab);
                                 note("pressed again");
                                 BringToFront(other);
                               }},
                              {[&] { return !window->isActiveWindow(); },
                               [&] {
                                 note("other window");
                                 window->Core().FreeRom();
                               }}});
  window->LoadRomPath(test::TestRom("pad_ports"));
  ASSERT_TRUE(script.Finished());
  const std::vector<std::string> expected = {"pressed fast 0", "repeating fast 0",
                                             "released normal 100", "pressed again fast 0",
                                             "other window normal 100"};
  EXPECT_EQ(seen, expected);
}

// Backspace held goes back one frame per frame; letting go, or another window in front, ends
// it, and the game plays on from there.
TEST_F(MainWindowTest, BackspaceHeldRewindsUntilReleasedOrTheWindowLosesTheFocus) {
  auto window = MakeWindow();
  QWidget other;
  std::vector<std::string> seen;
  std::uint64_t pressedAt = 0;
  std::uint64_t releasedAt = 0;
  const auto note = [&](const char* when) {
    seen.push_back(std::string(when) + (window->Core().Rewinding() ? " back" : " on"));
  };
  int pumps = 0;
  TRunScript script(*window, {{[&] { return window->Core().FrameNumber() >= 20; },
                               [&] {
                                 pressedAt = window->Core().FrameNumber();
                                 SendKey(QEvent::KeyPress, Qt::Key_Backspace);
                                 note("pressed");
                                 SendKey(QEvent::KeyPress, Qt::Key_Backspace, true);
                                 note("repeating");
                               }},
                              {[&] { return ++pumps >= 6; },
                               [&] {
                                 releasedAt = window->Core().FrameNumber();
                                 SendKey(QEvent::KeyRelease, Qt::Key_Backspace);
                                 note("released");
                               }},
                              {[&] { return window->Core().FrameNumber() >= releasedAt + 3; },
                               [&] {
                                 SendKey(QEvent::KeyPress, Qt::Key_Backspace);
                                 note("pressed again");
                                 BringToFront(other);
                               }},
                              {[&] { return !window->isActiveWindow(); },
                               [&] {
                                 note("other window");
                                 window->Core().FreeRom();
                               }}});
  window->LoadRomPath(test::TestRom("pad_ports"));
  ASSERT_TRUE(script.Finished());
  const std::vector<std::string> expected = {"pressed back", "repeating back", "released on",
                                             "pressed again back", "other window on"};
  EXPECT_EQ(seen, expected);
  EXPECT_LT(releasedAt, pressedAt) << "frames went back while held";
}

// The window draws and shows every frame unless View > Every Frame is off (or stored off), then
// one frame in three; the item follows the setting and stores it.
TEST_F(MainWindowTest, EveryFrameIsShownUnlessSwitchedOff) {
  struct TCase {
    const char* stored;  // the settings file's line, or none
    bool toggle;         // the menu item chosen once before the run
    bool every;
    int shownOfNine;
  };
  const TCase cases[] = {
      {nullptr, false, true, 9},
      {"EveryFrame=0", false, false, 3},
      {"EveryFrame=0", true, true, 9},
      {nullptr, true, false, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.stored ? c.stored : "no setting") << ", toggled " << c.toggle);
    const fs::path ini = dir.Path() / "every.conf";
    fs::remove(ini);
    if (c.stored != nullptr) {
      QSettings(QString::fromStdString(ini.string()), QSettings::IniFormat)
          .setValue("EveryFrame", 0);
    }
    auto window = MakeWindow(ini);
    if (c.toggle) window->mnuEveryFrame->trigger();
    window->mnuViewClick();
    EXPECT_EQ(window->mnuEveryFrame->isChecked(), c.every);
    EXPECT_EQ(window->Core().EveryFrame(), c.every);
    EXPECT_EQ(window->Core().Settings.EveryFrame, c.every);
    const auto frame = test::PadPortsFrames(*window);
    int from = 0;
    int flips = 0;
    TRunScript script(*window, {{[&] { return frame() >= 3; },
                                 [&] {
                                   from = frame();
                                   flips = window->Surface().Flips();
                                 }},
                                {[&] { return frame() >= from + 9; },
                                 [&] {
                                   flips = window->Surface().Flips() - flips;
                                   window->Core().FreeRom();
                                 }}});
    window->LoadRomPath(test::TestRom("pad_ports"));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(flips, c.shownOfNine);
    window->SaveSettingsAtExit();
    EXPECT_EQ(QSettings(QString::fromStdString(ini.string()), QSettings::IniFormat)
                  .value("EveryFrame")
                  .toInt(),
              c.every ? 1 : 0);
  }
}

// The View switches check as the settings say, and choosing one changes its setting and the
// picture at once, also while paused.
TEST_F(MainWindowTest, ViewMenuSwitchesThePictureAtOnce) {
  auto window = MakeWindow();
  window->mnuViewClick();
  EXPECT_TRUE(window->mnuIntegerScale->isChecked());
  EXPECT_FALSE(window->mnuPixelAspect->isChecked());
  EXPECT_FALSE(window->mnuCropOverscan->isChecked());
  EXPECT_FALSE(window->mnuPauseInactive->isChecked());
  window->resize(900, 800);
  window->Core().LoadCartridge(test::TestRom("pad_ports"), false);
  QApplication::processEvents();
  window->PresentFrame(window->Core().Frame());
  const auto size = [&] { return window->Surface().BackSurface().size(); };
  EXPECT_EQ(size(), QSize(768, 720));
  const struct {
    QAction* item;
    QSize size;
  } steps[] = {{window->mnuCropOverscan, {768, 672}},
               {window->mnuPixelAspect, {878, 672}},
               {window->mnuIntegerScale, {293, 224}},
               {window->mnuCropOverscan, {293, 240}},
               {window->mnuPixelAspect, {256, 240}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.item->text().toStdString());
    const int flips = window->Surface().Flips();
    step.item->trigger();
    EXPECT_EQ(size(), step.size);
    EXPECT_GT(window->Surface().Flips(), flips) << "drawn again while paused";
  }
  const TSettings& settings = window->Core().Settings;
  EXPECT_FALSE(settings.IntegerScale);
  EXPECT_FALSE(settings.PixelAspect);
  EXPECT_FALSE(settings.CropOverscan);
  window->Core().FreeRom();
}

// Pause When Inactive: another window in front pauses a running game and the status panel says
// so; the focus back runs it again. A game the user paused stays paused. Off, nothing pauses.
TEST_F(MainWindowTest, PauseWhenInactiveLeavesTheUsersPauseAsItIs) {
  auto window = MakeWindow();
  window->mnuPauseInactive->trigger();
  ASSERT_TRUE(window->Core().Settings.PauseWhenInactive);
  const auto frame = test::PadPortsFrames(*window);
  QWidget other;
  const auto away = [&] { BringToFront(other); };
  const auto back = [&] {
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
  };
  TRunScript script(*window, {{[&] { return frame() >= 3; }, away}});
  window->LoadRomPath(test::TestRom("pad_ports"));
  ASSERT_TRUE(script.Finished());
  EXPECT_TRUE(window->Core().CartridgeStarted());
  EXPECT_FALSE(window->Core().EmulationRunning()) << "the focus lost pauses";
  EXPECT_EQ(window->StatusPanel->text(), "Paused | Slot 0");
  const int pausedAt = frame();

  // Back in front the game runs on; then the user pauses it with P.
  QString panelWhileRunning;
  TRunScript again(*window, {{[&] { return frame() >= pausedAt + 3; },
                              [&] {
                                panelWhileRunning = window->StatusPanel->text();
                                TypeKey(Qt::Key_P);
                              }}});
  back();
  for (int i = 0; i < 50 && !again.Finished(); ++i) QApplication::processEvents();
  ASSERT_TRUE(again.Finished()) << "the focus back runs the game again";
  EXPECT_EQ(panelWhileRunning, "pad_ports.nes | Slot 0");
  EXPECT_FALSE(window->Core().EmulationRunning());

  // Paused by the user: away and back leave it paused.
  away();
  QApplication::processEvents();
  back();
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  EXPECT_FALSE(window->Core().EmulationRunning()) << "the user's pause is kept";
  EXPECT_EQ(frame(), pausedAt + 3);

  // Switched off, the focus lost leaves the game running.
  window->mnuPauseInactive->trigger();
  bool runningAway = false;
  int awayAt = 0;
  TRunScript off(*window, {{[&] { return true; },
                            [&] {
                              awayAt = frame();
                              away();
                            }},
                           {[&] { return frame() >= awayAt + 3; },
                            [&] {
                              runningAway = window->Core().EmulationRunning();
                              window->Core().FreeRom();
                            }}});
  window->mnuPause->trigger();
  ASSERT_TRUE(off.Finished());
  EXPECT_TRUE(runningAway);
  EXPECT_EQ(window->StatusPanel->text(), "");
}

// P pauses and runs as the menu item does; paused, backslash runs one frame and shows it, while
// running it does nothing.
TEST_F(MainWindowTest, PTogglesPauseAndBackslashAdvancesOneFrameWhilePaused) {
  auto window = MakeWindow();
  const auto frame = test::PadPortsFrames(*window);
  int backslashAt = 0;
  bool runningAfterBackslash = false;
  TRunScript script(*window, {{[&] { return frame() >= 3; },
                               [&] {
                                 backslashAt = frame();
                                 TypeKey(Qt::Key_Backslash);
                               }},
                              {[&] { return frame() >= backslashAt + 3; },
                               [&] {
                                 runningAfterBackslash = window->Core().EmulationRunning();
                                 TypeKey(Qt::Key_P);
                               }}});
  window->LoadRomPath(test::TestRom("pad_ports"));
  ASSERT_TRUE(script.Finished());
  EXPECT_TRUE(runningAfterBackslash) << "backslash while running";
  EXPECT_FALSE(window->Core().EmulationRunning()) << "P pauses";
  EXPECT_EQ(MenuStates(*window).PauseCaption, "&Run");

  const int pausedAt = frame();
  for (int step = 1; step <= 4; ++step) {
    const std::int32_t presented = window->Presentation().FramesSinceTick();
    TypeKey(Qt::Key_Backslash);
    EXPECT_EQ(frame(), pausedAt + step) << "one frame a press";
    EXPECT_EQ(window->Presentation().FramesSinceTick(), presented + 1) << "shown";
    EXPECT_FALSE(window->Core().EmulationRunning());
    EXPECT_EQ(MenuStates(*window).PauseCaption, "&Run");
  }

  // P again runs, as the menu's Run; the menu's Pause then stops it.
  int resumedAt = 0;
  bool runningAfterP = false;
  TRunScript again(
      *window, {{[&] { return true; },
                 [&] {
                   resumedAt = frame();
                   runningAfterP = window->Core().EmulationRunning();
                 }},
                {[&] { return frame() >= resumedAt + 3; }, [&] { window->mnuPause->trigger(); }}});
  TypeKey(Qt::Key_P);
  ASSERT_TRUE(again.Finished());
  EXPECT_TRUE(runningAfterP);
  EXPECT_EQ(resumedAt, pausedAt + 5) << "the NMI of the last advanced frame, then on";
  EXPECT_FALSE(window->Core().EmulationRunning());
  window->Core().FreeRom();
}

// A key the settings give a controller button stays that button: pressed while running and while
// paused it reaches the cartridge and none of the hot keys acts on it.
TEST_F(MainWindowTest, AKeyBoundToAControllerButtonIsNoHotKey) {
  struct Case {
    const char* name;
    int qtKey;
    std::int32_t code;
  };
  const Case cases[] = {{"P", Qt::Key_P, VkP},
                        {"Tab", Qt::Key_Tab, VkTab},
                        {"-", Qt::Key_Minus, VkOemMinus},
                        {"=", Qt::Key_Equal, VkOemPlus},
                        {"backslash", Qt::Key_Backslash, VkOem5},
                        {"F5", Qt::Key_F5, VkF5},
                        {"F6", Qt::Key_F6, VkF6},
                        {"F7", Qt::Key_F7, VkF7},
                        {"3", Qt::Key_3, Vk0 + 3},
                        {"Backspace", Qt::Key_Backspace, VkBack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = MakeWindow(dir.Path() / (std::string(c.name) + ".conf"));
    window->Core().Settings.Pad1Keys[PadKeyA] = c.code;
    window->Core().BindControllers();
    Machine& machine = TEmulatorTestAccess::MachineOf(window->Core());
    const auto frame = test::PadPortsFrames(*window);
    int pressedAt = 0;
    std::uint8_t padSeen = 0;
    bool stillRunning = false;
    TRunScript script(*window, {{[&] { return frame() >= 3; },
                                 [&] {
                                   pressedAt = frame();
                                   SendKey(QEvent::KeyPress, c.qtKey);
                                 }},
                                {[&] { return frame() >= pressedAt + 3; },
                                 [&] {
                                   padSeen = machine.WorkRam[kPad1History + frame() - 1];
                                   stillRunning = window->Core().EmulationRunning();
                                   SendKey(QEvent::KeyRelease, c.qtKey);
                                   window->mnuPause->trigger();
                                 }}});
    window->LoadRomPath(test::TestRom("pad_ports"));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(padSeen, 0x01) << "button A";
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(window->Core().FastForwarding());
    EXPECT_FALSE(window->Core().Rewinding());
    EXPECT_EQ(window->Core().Speed(), NormalSpeed);

    // Paused: neither a run nor an advanced frame. Should one start, it ends after a few frames.
    const int pausedAt = frame();
    int ranFrames = 0;
    TRunScript guard(*window,
                     {{[&] { return ++ranFrames >= 5; }, [&] { window->mnuPause->trigger(); }}});
    TypeKey(c.qtKey);
    EXPECT_EQ(frame(), pausedAt);
    EXPECT_EQ(ranFrames, 0);
    EXPECT_EQ(window->Core().Speed(), NormalSpeed);
    EXPECT_EQ(window->Core().Settings.StateSlot, 0) << "no slot chosen";
    EXPECT_FALSE(fs::exists(window->Core().StateSlotPath(0))) << "no state saved";
    EXPECT_EQ(window->statusBar()->currentMessage(), "") << "no state loaded or undone";
    window->Core().FreeRom();
  }
}

// The slot keys and the menu's state items, paused so that the frame counter shows which state the
// machine is in; the status bar says what each did, the slot submenu what each slot holds.
TEST_F(MainWindowTest, StateSlotsSaveLoadAndUndoByKeyAndMenu) {
  auto window = MakeWindow();
  const auto frame = test::PadPortsFrames(*window);
  TRunScript script(*window, {{[&] { return frame() >= 3; }, [&] { TypeKey(Qt::Key_P); }}});
  window->LoadRomPath(test::TestRom("pad_ports"));
  ASSERT_TRUE(script.Finished());
  const int saveAt = frame();
  const auto slotPath = [&](int slot) { return fs::path(window->Core().StateSlotPath(slot)); };

  struct Step {
    const char* name;
    std::function<void()> act;
    QString status;  // its start, for an error
    int frameAfter;  // relative to the save
    int slot;
  };
  const Step steps[] = {
      {"digit 3 chooses the slot", [] { TypeKey(Qt::Key_3); }, "Slot 3", 0, 3},
      {"F5 saves", [] { TypeKey(Qt::Key_F5); }, "State 3 saved", 0, 3},
      {"play on",
       [] {
         for (int k = 0; k < 3; ++k) TypeKey(Qt::Key_Backslash);
       },
       "State 3 saved", 3, 3},
      {"F7 loads", [] { TypeKey(Qt::Key_F7); }, "State 3 loaded", 0, 3},
      {"F6 undoes the load", [] { TypeKey(Qt::Key_F6); }, "Load undone", 3, 3},
      {"F6 once only", [] { TypeKey(Qt::Key_F6); }, "Load not undone: no load to undo", 3, 3},
      {"the menu's Load State", [&] { window->mnuLoadState->trigger(); }, "State 3 loaded", 0, 3},
      {"the menu's Undo Load State", [&] { window->mnuUndoLoadState->trigger(); }, "Load undone", 3,
       3},
      {"digit 5 chooses an empty slot", [] { TypeKey(Qt::Key_5); }, "Slot 5", 3, 5},
      {"an empty slot", [&] { window->mnuLoadState->trigger(); },
       "State 5 not loaded: No such file or directory", 3, 5},
      {"a damaged slot file",
       [&] {
         test::WriteBytes(slotPath(5).string(), {'n', 'o', ' ', 's', 't', 'a', 't', 'e'});
         TypeKey(Qt::Key_F7);
       },
       "State 5 not loaded: ", 3, 5},
      {"the menu's Save State", [&] { window->mnuSaveState->trigger(); }, "State 5 saved", 3, 5},
      {"digit 0", [] { TypeKey(Qt::Key_0); }, "Slot 0", 3, 0},
      {"the keypad's digits choose no slot", [] { TypeKey(Qt::Key_7, Qt::KeypadModifier); },
       "Slot 0", 3, 0},
      {"F7 loads the slot of the menu's save",
       [&] {
         window->mnuSlotClick();  // as the submenu opens
         window->mnuSlots[3]->trigger();
         TypeKey(Qt::Key_F7);
       },
       "State 3 loaded", 0, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(step.status))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(frame(), saveAt + step.frameAfter);
    EXPECT_EQ(window->Core().Settings.StateSlot, step.slot);
    EXPECT_FALSE(window->Core().EmulationRunning());
    window->mnuCPUClick();
    EXPECT_TRUE(window->mnuSlots[step.slot]->isChecked());
    EXPECT_EQ(window->mnuUndoLoadState->isEnabled(), window->Core().CanUndoLoad());
  }
  // The full error in the log, as one line.
  EXPECT_TRUE(TerminalLines(*window).contains(QString::fromStdString(
      "State 5 not loaded: \"" + slotPath(5).string() + "\": No such file or directory")));

  // The submenu: a save time for the two saved slots, the others empty and greyed.
  window->mnuSlotClick();
  for (int slot = 0; slot < StateSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    const bool saved = slot == 3 || slot == 5;
    const QString text = window->mnuSlots[slot]->text();
    EXPECT_TRUE(text.startsWith(QString::number(slot) + "   ")) << text.toStdString();
    EXPECT_EQ(text.endsWith("(empty)"), !saved) << text.toStdString();
    if (saved) {
      EXPECT_EQ(text.size(), 4 + 19) << text.toStdString();
    }
    EXPECT_EQ(window->mnuSlots[slot]->isEnabled(), saved);
  }
  EXPECT_TRUE(window->mnuSaveState->isEnabled());

  // Without a cartridge every state item is off and the keys do nothing.
  window->Core().FreeRom();
  window->mnuCPUClick();
  for (QAction* item : {window->mnuSaveState, window->mnuLoadState, window->mnuUndoLoadState,
                        window->mnuSlot->menuAction()})
    EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  const QString status = window->statusBar()->currentMessage();
  TypeKey(Qt::Key_F5);
  TypeKey(Qt::Key_8);
  EXPECT_EQ(window->statusBar()->currentMessage(), status);
  EXPECT_EQ(window->Core().Settings.StateSlot, 3);
}

}  // namespace
}  // namespace zarvex

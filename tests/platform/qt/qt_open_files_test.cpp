// Opening files in the main window on the offscreen platform: files dropped on it, the chooser of
// an archive's images, and what the command line asks for with the ROM (a state, full screen).
// Drops arrive as real drop events with file URLs, inside the run loop when a cartridge runs, as
// a user's would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtWindowDriving.h"
#include "archive/ArchiveWriter.h"
#include "platform/qt/ArchiveEntryDialog.h"
#include "platform/qt/DXDraw.h"
#include "platform/qt/MainWindow.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;
using test::TRunScript;

// Sends the drag's entry and its drop; returns whether the window took the drag.
bool Drop(TfrmNES& window, const std::vector<std::string>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  data.setUrls(urls);
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return true;
}

std::string Log(const TfrmNES& window) {
  return window.Terminal().toPlainText().toStdString();
}

class OpenFilesTest : public ::testing::Test {
 protected:
  std::unique_ptr<TfrmNES> MakeWindow() {
    return test::ShownWindow(dir.Path() / "Plonder.conf", clock);
  }
  std::string File(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir.Path() / name).string();
    test::WriteBytes(path, bytes);
    return path;
  }
  // The chooser, answered by choose once it is up (it must close the dialog).
  void AnswerChooser(std::function<void(TfrmArchiveEntry&)> choose) {
    QObject::connect(&chooserTimer, &QTimer::timeout, [this, choose] {
      if (auto* dialog = qobject_cast<TfrmArchiveEntry*>(QApplication::activeModalWidget())) {
        ++choosers;
        choose(*dialog);
      }
    });
    chooserTimer.start(5);
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.Texts.isEmpty()) << dialogs.Texts.join(" | ").toStdString();
  }

  test::TTempDir dir;  // also the current directory, where battery files go
  test::TFakeClock clock;
  test::TDialogs dialogs;
  QTimer chooserTimer;
  int choosers = 0;
};

// A drop while a battery cartridge runs frees it first, so its battery file is written, then
// starts the dropped image as Load ROM would, recent files and all.
TEST_F(OpenFilesTest, AnImageDroppedWhileRunningReplacesTheCartridgeAfterItsBatteryIsWritten) {
  auto window = MakeWindow();
  std::vector<std::uint8_t> batteryAtDrop;
  bool taken = false;
  int frames = 0;
  TRunScript script(*window,
                    {{[&] { return ++frames >= 3; },
                      [&] {
                        fs::remove("battery_starts.sav");
                        taken = Drop(*window, {test::TestRom("pad_ports")});
                      }},
                     {[&] { return window->Core().Cartridge().RomFileName == "pad_ports.nes"; },
                      [&] {
                        batteryAtDrop = test::ReadBytes("battery_starts.sav");
                        window->Core().PauseOrRun();
                      }}});
  window->LoadRomPath(test::TestRom("battery_starts"));
  ASSERT_TRUE(script.Finished());
  EXPECT_TRUE(taken);
  ASSERT_EQ(batteryAtDrop.size(), 8192u) << "written before the dropped image started";
  EXPECT_EQ(batteryAtDrop[0], 1);
  EXPECT_TRUE(window->Core().CartridgeStarted());
  EXPECT_EQ(window->Core().Settings.RecentFiles[0], test::TestRom("pad_ports"));
}

// Nothing that cannot be opened changes anything: the cartridge runs on, and the status bar and
// the log say why, without a message box in the way of the game.
TEST_F(OpenFilesTest, ANonImageDroppedChangesNothing) {
  const std::string text = File("notes.txt", {'h', 'e', 'l', 'l', 'o'});
  auto window = MakeWindow();
  bool stillRunning = false;
  QString status;
  TRunScript script(*window, {{[] { return true; },
                               [&] {
                                 Drop(*window, {text});
                                 stillRunning = window->Core().EmulationRunning();
                                 status = window->statusBar()->currentMessage();
                                 window->Core().PauseOrRun();
                               }}});
  window->LoadRomPath(test::TestRom("boot"));
  ASSERT_TRUE(script.Finished());
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(window->Core().Cartridge().RomFileName, "boot.nes");
  EXPECT_EQ(status.toStdString(),
            "Not opened: \"" + text +
                "\" is a cartridge image, an archive of one or a save state of the started "
                "cartridge");
  EXPECT_NE(Log(*window).find("Not opened: \"" + text + "\""), std::string::npos);
}

// Several files: the first that can be opened, named in the log; a missing file and a text are
// passed over.
TEST_F(OpenFilesTest, OfSeveralFilesTheFirstThatOpensIsOpenedAndNamed) {
  const std::string text = File("notes.txt", {'h', 'i'});
  const std::string missing = (dir.Path() / "gone.nes").string();
  auto window = MakeWindow();
  TRunScript script(*window, {{[] { return true; }, [&] { window->Core().PauseOrRun(); }}});
  Drop(*window, {text, missing, test::TestRom("boot"), test::TestRom("pad_ports")});
  EXPECT_EQ(window->Core().Cartridge().RomFileName, "boot.nes");
  EXPECT_NE(Log(*window).find("Opening \"" + test::TestRom("boot") +
                              "\", the first of the 4 dropped files that can be opened."),
            std::string::npos)
      << Log(*window);

  window->Core().FreeRom();
  Drop(*window, {text, missing});
  EXPECT_FALSE(window->Core().CartridgeStarted());
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(),
            "Not opened: none of the 2 dropped files is a cartridge image, an archive of one or a "
            "save state of the started cartridge");
}

// A save state of the started image loads as F7 would; one of another image opens nothing.
TEST_F(OpenFilesTest, ASaveStateOfTheStartedImageLoads) {
  auto window = MakeWindow();
  const auto frame = test::PadPortsFrames(*window);
  const std::string state = (dir.Path() / "saved.state").string();
  int savedAt = -1;
  int afterDrop = -1;
  TRunScript script(*window, {{[&] { return frame() >= 3; },
                               [&] {
                                 window->Core().SaveStateFile(state);
                                 savedAt = frame();
                               }},
                              {[&] { return frame() >= savedAt + 4; },
                               [&] {
                                 Drop(*window, {state});
                                 afterDrop = frame();
                                 window->Core().PauseOrRun();
                               }}});
  window->LoadRomPath(test::TestRom("pad_ports"));
  ASSERT_TRUE(script.Finished());
  EXPECT_EQ(afterDrop, savedAt);
  EXPECT_EQ(window->statusBar()->currentMessage(), "State loaded");
  EXPECT_TRUE(window->Core().CanUndoLoad());

  // Of another image: not a file that opens now.
  TRunScript other(*window, {{[] { return true; }, [&] { window->Core().PauseOrRun(); }}});
  window->LoadRomPath(test::TestRom("boot"));
  ASSERT_TRUE(other.Finished());
  Drop(*window, {state});
  EXPECT_EQ(window->Core().Cartridge().RomFileName, "boot.nes");
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Not opened: "));
}

// An archive of several images asks which; Cancel starts none, a choice starts that one and
// lists it in the recent files in the archive form.
TEST_F(OpenFilesTest, AnArchiveOfSeveralImagesShowsTheChooser) {
  const std::vector<std::uint8_t> boot = test::ReadBytes(test::TestRom("boot"));
  const std::vector<std::uint8_t> pads = test::ReadBytes(test::TestRom("pad_ports"));
  const std::string archive = (dir.Path() / "games.zip").string();
  test::WriteArchive(archive, test::TArchiveFormat::Zip,
                     {{"first/boot.nes", boot}, {"second/pad_ports.nes", pads}});
  auto window = MakeWindow();
  QStringList shown;
  bool cancel = true;
  AnswerChooser([&](TfrmArchiveEntry& dialog) {
    shown.clear();
    for (int row = 0; row < dialog.Entries().count(); ++row) {
      shown << dialog.Entries().item(row)->text();
    }
    if (cancel) {
      dialog.reject();
      return;
    }
    dialog.Entries().setCurrentRow(1);
    dialog.accept();
  });

  window->LoadRomPath(archive);
  EXPECT_EQ(choosers, 1);
  EXPECT_EQ(shown, (QStringList{"first/boot.nes", "second/pad_ports.nes"}));
  EXPECT_FALSE(window->Core().CartridgeStarted()) << "cancelled";
  EXPECT_EQ(window->Core().Settings.RecentFiles[0], "");

  cancel = false;
  TRunScript script(*window, {{[] { return true; }, [&] { window->Core().PauseOrRun(); }}});
  EXPECT_TRUE(Drop(*window, {archive}));
  EXPECT_EQ(choosers, 2);
  EXPECT_EQ(window->Core().Cartridge().RomFileName, "pad_ports.nes");
  EXPECT_EQ(window->Core().Settings.RecentFiles[0],
            "archive:" + archive + "//second/pad_ports.nes");
  EXPECT_NE(
      Log(*window).find("Loading Cartridge : \"second/pad_ports.nes\" in archive \"games.zip\"."),
      std::string::npos);
}

// --load-state and --slot: the state is loaded once the cartridge has started.
TEST_F(OpenFilesTest, AStateGivenWithTheRomLoadsOnceItHasStarted) {
  auto window = MakeWindow();
  const auto frame = test::PadPortsFrames(*window);
  int savedAt = -1;
  {
    TRunScript script(*window, {{[&] { return frame() >= 5; },
                                 [&] {
                                   window->Core().SaveStateFile("five.state");
                                   window->Core().SaveStateFile(window->Core().StateSlotPath(4));
                                   savedAt = frame();
                                   window->Core().FreeRom();
                                 }}});
    window->LoadRomPath(test::TestRom("pad_ports"));
    ASSERT_TRUE(script.Finished());
  }
  for (const int slot : {-1, 4}) {
    SCOPED_TRACE(slot);
    int firstFrame = -1;
    TRunScript script(*window, {{[] { return true; },
                                 [&] {
                                   firstFrame = frame();
                                   window->Core().PauseOrRun();
                                 }}});
    window->LoadRomPath(test::TestRom("pad_ports"), slot < 0 ? "five.state" : "", slot);
    ASSERT_TRUE(script.Finished());
    EXPECT_GE(firstFrame, savedAt);
    EXPECT_TRUE(window->Core().CanUndoLoad());
    EXPECT_EQ(window->Core().Settings.StateSlot, slot < 0 ? 0 : 4);
  }
}

// --fullscreen: each start shows full screen in the window mode of a window, which stays stored.
TEST_F(OpenFilesTest, FullScreenStartsLeaveTheWindowModeAsItIs) {
  auto window = MakeWindow();
  window->ShowStartsFullScreen();
  std::vector<bool> fullScreen;
  for (int start = 0; start < 2; ++start) {
    TRunScript script(*window, {{[] { return true; },
                                 [&] {
                                   fullScreen.push_back(window->Surface().FullScreen());
                                   window->Core().FreeRom();
                                 }}});
    window->LoadRomPath(test::TestRom("boot"));
    ASSERT_TRUE(script.Finished());
    EXPECT_FALSE(window->Surface().FullScreen()) << "the console view after the free";
  }
  EXPECT_EQ(fullScreen, (std::vector<bool>{true, true}));
  EXPECT_EQ(window->Core().Settings.WindowMode, WindowModeNormal);
}

}  // namespace
}  // namespace zarvex

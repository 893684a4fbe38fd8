// The main window: a thin adapter over the application core. It maps the menus, hotkeys and
// dialogs onto the core's commands and gives the core its services: the log console, the
// picture, the two views, the once-per-frame message pump, the clock the core paces the frames
// by, and the error report.
#pragma once

#include <QMainWindow>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "platform/qt/FramePresentation.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/WindowChrome.h"
#include "shell/Emulator.h"
#include "shell/LogCollapser.h"
#include "shell/LogTail.h"
#include "shell/StatusPanel.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;

namespace zarvex {

class TDXDraw;
class TSdlGamepads;

class TfrmNES final : public QMainWindow,
                      public ILogSink,
                      public IFramePresenter,
                      public IDisplayViews,
                      public IMessagePump,
                      public IErrorReport {
 public:
  // store: the settings store to read now and write at exit; clock: the pacing's time.
  TfrmNES(std::unique_ptr<ISettingsStore> store, IClock& clock, QWidget* parent = nullptr);
  ~TfrmNES() override;

  TEmulator& Core() { return *core_; }
  // Writes the settings at exit; a refused write is shown in a message box. Not when the store
  // could not be read at start, so that a damaged store is never overwritten (the start has said
  // so in the log console and a message box).
  void SaveSettingsAtExit();
  // Load ROM with a path given on the command line, as the open dialog would give it: an archive
  // of several images shows the chooser first.
  void LoadRomPath(const std::string& path);
  // The same, then, once the cartridge has started, the state in stateFile, or with slot 0-9 the
  // state of that slot, which becomes the current one. A state that cannot be loaded is said in
  // the status bar and the log, and the cartridge runs from its start.
  void LoadRomPath(const std::string& path, const std::string& stateFile, int slot);
  // Every cartridge started from now on shows full screen, whatever the window mode of Options
  // says (the setting itself stays).
  void ShowStartsFullScreen();
  // Files dropped on the window, in their order: the first that opens is opened, a cartridge
  // image or an archive as Load ROM opens it, a save state of the started image as F7 loads one.
  // With none of them, the status bar and the log say so and nothing changes.
  void OpenDroppedFiles(const std::vector<std::string>& paths);

  // Endings from outside, when nobody may be there to close a message box: their errors go to
  // standard error. A stop signal frees the cartridge (its battery file written) and leaves the
  // event loops, a dialog's too, with the exit status.
  void ShutDown(int exitStatus);
  // The session is ending (logout): the battery file and the settings are written now, and the
  // cartridge runs on until the session closes the window or ends the program.
  void SaveForSessionEnd();
  // The application leaves its event loop: a cartridge still started is freed.
  void FreeBeforeQuit();
  // The log console keeps the latest lines; above them, once earlier ones have gone, one line says
  // how many (DroppedLinesNote).
  static constexpr int MaxTerminalLines = 10000;
  const QPlainTextEdit& Terminal() const { return *terminal_; }
  TDXDraw& Surface() { return *surface_; }
  TFramePresentation& Presentation() { return *presentation_; }
  TWindowChrome& Chrome() { return *chrome_; }

  // The host services of the core.
  void AppendLine(std::string_view line) override { log_.AppendLine(line); }
  void PresentFrame(const TFrameBuffer& frame) override;
  void SetEmulationView() override;
  void SetConsoleView() override;
  void ProcessMessages() override;
  void ReportError(std::exception_ptr error) override;

  // The menu items, by the names the tests and the menus use.
  QAction* mnuFreeROM = nullptr;
  QAction* mnuLoadROM = nullptr;
  QAction* mnuSavesnapshot = nullptr;
  QAction* mnuRom = nullptr;
  QAction* MRUSeparator = nullptr;
  QAction* MRU[RecentFileCount] = {};
  QAction* mnuExit = nullptr;
  QAction* mnuPause = nullptr;
  QAction* mnuReset = nullptr;
  QMenu* mnuSpeed = nullptr;
  QAction* mnuSpeeds[Speeds.size()] = {};  // in the order of Speeds
  QAction* mnuDebug = nullptr;
  QAction* mnuSaveState = nullptr;
  QAction* mnuLoadState = nullptr;
  QMenu* mnuSlot = nullptr;
  QAction* mnuSlots[StateSlotCount] = {};  // slot 0 first
  QAction* mnuUndoLoadState = nullptr;
  QMenu* mnuView = nullptr;
  QAction* mnuIntegerScale = nullptr;
  QAction* mnuPixelAspect = nullptr;
  QAction* mnuCropOverscan = nullptr;
  QAction* mnuEveryFrame = nullptr;
  QAction* mnuPauseInactive = nullptr;
  // The status bar's permanent panel (StatusPanelText).
  QLabel* StatusPanel = nullptr;
  QAction* mnuInput = nullptr;
  QAction* mnuGamepads = nullptr;
  QAction* mnuAudio = nullptr;
  QAction* Help2 = nullptr;
  QAction* mnuAbout = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* mnuCPU = nullptr;

  // Menu opening: recent items and command states.
  void mnuFileClick();
  void mnuCPUClick();
  // The slot submenu's save times, read from the slot files.
  void mnuSlotClick();
  // The View menu's check marks from the settings.
  void mnuViewClick();
  // The panel's text for the emulation now.
  void UpdateStatusPanel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Every window handler runs through here: nothing it throws reaches Qt's event loop, and a
  // close asked for inside the emulation is carried out once every run loop has returned.
  template <typename Handler>
  void Handle(Handler&& handler);
  void BuildMenus();
  void mnuLoadROMClick();
  // Load ROM's steps after the path is known: an archive's chooser, then the start.
  void OpenRom(const std::string& path);
  void MRUClick(int index);
  void mnuRomClick();
  void mnuAboutClick();
  void mnuInputClick();
  void mnuGamepadsClick();
  void mnuSavesnapshotClick();
  // A View switch: the setting, and the picture drawn again by it.
  void ToggleView(bool TSettings::*setting, bool on);
  void SetEveryFrame(bool on);
  // Another window in front, or this one again, with Pause When Inactive on.
  void PauseForFocus(bool active);
  bool HandleHotkey(int virtualKey, bool autoRepeat);
  // The keys of speed, pause and frame advance; none that the settings give a controller.
  bool HandleGameHotkey(int virtualKey, bool autoRepeat);
  // F5, F7, F6 and the top-row digits, while a cartridge is started.
  bool HandleStateHotkey(int virtualKey, bool autoRepeat);
  void SaveStateSlot();
  void LoadStateSlot();
  // A state file named by the command line or dropped: said in the status bar as F7's load is.
  void LoadStateFromFile(const std::string& path);
  void UndoLoadState();
  void ChooseStateSlot(int slot);
  // No core command: a failure leaves the cartridge running, and the status bar says why in short
  // (failed: the reason) while the log gets the whole error.
  void StateCommand(const std::function<std::string()>& action, const std::string& failed);
  // Tells the user once at start that the settings cannot be read, and why.
  void NoteUnreadableSettings();
  // After a dialog: no popup left open, and the keyboard with this window.
  void TakeKeyboardBack();
  // whole: also the lines held back by a flood count, as when a command ends.
  void FlushLog(bool whole = true);
  void TrimTerminal();

  std::unique_ptr<ISettingsStore> store_;
  bool settingsReadable_ = false;
  TLogTail terminalLines_{MaxTerminalLines};  // lines on their way to the console
  TLogCollapser log_{terminalLines_};
  std::unique_ptr<TSdlGamepads> gamepads_;
  std::unique_ptr<IMidiOut> midi_;
  std::unique_ptr<TEmulator> core_;
  QStackedWidget* views_ = nullptr;
  QPlainTextEdit* terminal_ = nullptr;
  std::uint64_t droppedLines_ = 0;  // log lines no longer in the console
  bool noteShown_ = false;          // its first line is the DroppedLinesNote
  TDXDraw* surface_ = nullptr;
  std::unique_ptr<TFramePresentation> presentation_;
  std::unique_ptr<TWindowChrome> chrome_;
  bool closeWhenIdle_ = false;
  std::function<void()> afterStart_;  // run once from the pump of the started cartridge
  // Paused by Pause When Inactive, not by the user: the focus coming back runs the game again.
  bool pausedForFocus_ = false;
  TStatusFacts panelFacts_;   // what the status panel shows
  TStatusFacts latestFacts_;  // each frame's facts, filled in place to compare with those
  bool errorsToStandardError_ = false;
  std::FILE* frameTimes_ = nullptr;  // for bench/desktop.sh: each frame's pump time, in seconds
  std::FILE* rateTexts_ = nullptr;   // for the tests: each new text of the frame-rate overlay
};

}  // namespace zarvex

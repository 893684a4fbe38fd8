#include "platform/qt/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "cartridge/RomInfoText.h"
#include "platform/midi/MidiOutputs.h"
#include "platform/qt/AboutDialog.h"
#include "platform/qt/ArchiveEntryDialog.h"
#include "platform/qt/DXDraw.h"
#include "platform/qt/GamepadForm.h"
#include "platform/qt/QtKeyCodes.h"
#include "platform/qt/ReadmePath.h"
#include "platform/qt/RomPropertyForm.h"
#include "platform/qt/SettingForm.h"
#include "platform/qt/Utf8Text.h"
#include "platform/qt/ZarvexIcon.h"
#include "platform/sdl/DisplayModes.h"
#include "platform/sdl/GamepadMappingLines.h"
#include "platform/sdl/SdlGamepads.h"
#include "shell/DroppedFiles.h"
#include "shell/KeyBinding.h"
#include "shell/RomSource.h"
#include "shell/StateSlotCaption.h"
#include "shell/StatusPanel.h"
#include "video/ScreenShot.h"

namespace zarvex {

TfrmNES::TfrmNES(std::unique_ptr<ISettingsStore> store, IClock& clock, QWidget* parent)
    : QMainWindow(parent), store_(std::move(store)) {
  setWindowTitle("Zarvex v.0.01b");
  setWindowIcon(ZarvexIcon());
  resize(400, 350);

  views_ = new QStackedWidget(this);
  terminal_ = new QPlainTextEdit(views_);
  terminal_->setReadOnly(true);
  terminal_->setLineWrapMode(QPlainTextEdit::NoWrap);
  terminal_->setFocusPolicy(Qt::ClickFocus);  // readable and scrollable, but no Tab stop
  terminal_->setStyleSheet("QPlainTextEdit { background: black; color: #c0c0c0; }");
  // An undo history of the appended lines would grow as the log does.
  terminal_->setUndoRedoEnabled(false);
  surface_ = new TDXDraw(views_);
  views_->addWidget(terminal_);
  views_->addWidget(surface_);
  setCentralWidget(views_);
  statusBar()->setSizeGripEnabled(true);
  setAcceptDrops(true);
  StatusPanel = new QLabel(statusBar());
  statusBar()->addPermanentWidget(StatusPanel);

  TEmulatorHost host;
  host.Log = this;
  host.Frames = this;
  host.Views = this;
  host.Pump = this;
  host.Errors = this;
  host.Clock = &clock;

  // The creation steps: settings, the gamepads with the mappings of the settings folder, the
  // MIDI output the settings name (the core's from its start), then the controllers.
  TSettings settings;
  settingsReadable_ = LoadSettings(*store_, settings, log_);
  if (!settingsReadable_) NoteUnreadableSettings();
  const auto* qtStore = dynamic_cast<const TQtSettingsStore*>(store_.get());
  const std::string mappingFile =
      qtStore != nullptr ? qtStore->Folder() + "/" + GamepadMappingFileName : std::string();
  gamepads_ = std::make_unique<TSdlGamepads>(mappingFile, log_);
  gamepads_->Configure(settings.Gamepads, settings.GamepadMaps);
  host.Joysticks[0] = &gamepads_->Controller(0);
  host.Joysticks[1] = &gamepads_->Controller(1);
  midi_ = MakeMidiOutput(settings.MidiPort);
  host.Midi = midi_.get();
  core_ = std::make_unique<TEmulator>(host);
  core_->Settings = std::move(settings);
  core_->SetEveryFrame(core_->Settings.EveryFrame);
  presentation_ =
      std::make_unique<TFramePresentation>(*this, *surface_, core_->Settings, *core_, clock);
  chrome_ = std::make_unique<TWindowChrome>(*this, *views_, *terminal_, *surface_, core_->Settings,
                                            *presentation_);
  core_->BindControllers();

  BuildMenus();
  // The last creation step: the colours the surface shows frames in.
  surface_->SetColourTable(QtColourTable());
  qApp->installEventFilter(this);
  if (const char* path = std::getenv("ZARVEX_FRAME_TIMES")) frameTimes_ = std::fopen(path, "w");
  if (const char* path = std::getenv("ZARVEX_RATE_TEXTS")) rateTexts_ = std::fopen(path, "w");
  FlushLog();
}

TfrmNES::~TfrmNES() {
  qApp->removeEventFilter(this);
  if (frameTimes_ != nullptr) std::fclose(frameTimes_);
  if (rateTexts_ != nullptr) std::fclose(rateTexts_);
}

void TfrmNES::BuildMenus() {
  mnuFile = menuBar()->addMenu("File");
  mnuFreeROM = mnuFile->addAction("Free ROM ...", [this] { Handle([this] { core_->FreeRom(); }); });
  mnuLoadROM =
      mnuFile->addAction("Load ROM ...", [this] { Handle([this] { mnuLoadROMClick(); }); });
  mnuFile->addSeparator();
  mnuSavesnapshot =
      mnuFile->addAction("Screen Shot", [this] { Handle([this] { mnuSavesnapshotClick(); }); });
  mnuRom = mnuFile->addAction("ROM Info", [this] { Handle([this] { mnuRomClick(); }); });
  MRUSeparator = mnuFile->addSeparator();
  for (int i = 0; i < RecentFileCount; ++i) {
    MRU[i] = mnuFile->addAction(QString(), [this, i] { Handle([this, i] { MRUClick(i); }); });
  }
  mnuFile->addSeparator();
  mnuExit = mnuFile->addAction("Exit", [this] { close(); });
  connect(mnuFile, &QMenu::aboutToShow, this, [this] { mnuFileClick(); });

  mnuCPU = menuBar()->addMenu("Emulation");
  mnuPause = mnuCPU->addAction("&Pause", [this] {
    pausedForFocus_ = false;
    Handle([this] { core_->PauseOrRun(); });
  });
  mnuReset = mnuCPU->addAction("R&eset", [this] { Handle([this] { core_->Reset(); }); });
  mnuCPU->addSeparator();
  mnuSpeed = mnuCPU->addMenu("&Speed");
  auto* speeds = new QActionGroup(mnuSpeed);
  for (std::size_t i = 0; i < Speeds.size(); ++i) {
    const std::int32_t speed = Speeds[i];
    mnuSpeeds[i] = mnuSpeed->addAction(FromUtf8(SpeedCaption(speed)), [this, speed] {
      Handle([this, speed] { core_->SetSpeed(speed); });
    });
    mnuSpeeds[i]->setCheckable(true);
    speeds->addAction(mnuSpeeds[i]);
  }
  QAction* n4 = mnuCPU->addSeparator();
  n4->setVisible(false);
  mnuDebug = mnuCPU->addAction("&Debug");
  mnuDebug->setEnabled(false);
  mnuDebug->setVisible(false);
  mnuCPU->addSeparator();
  mnuSaveState = mnuCPU->addAction("Save State\tF5", [this] { SaveStateSlot(); });
  mnuLoadState = mnuCPU->addAction("Load State\tF7", [this] { LoadStateSlot(); });
  mnuSlot = mnuCPU->addMenu("Slot");
  auto* slotGroup = new QActionGroup(mnuSlot);
  for (int slot = 0; slot < StateSlotCount; ++slot) {
    mnuSlots[slot] = mnuSlot->addAction(QString(), [this, slot] { ChooseStateSlot(slot); });
    mnuSlots[slot]->setCheckable(true);
    slotGroup->addAction(mnuSlots[slot]);
  }
  mnuUndoLoadState = mnuCPU->addAction("Undo Load State\tF6", [this] { UndoLoadState(); });
  connect(mnuCPU, &QMenu::aboutToShow, this, [this] { mnuCPUClick(); });
  connect(mnuSlot, &QMenu::aboutToShow, this, [this] { mnuSlotClick(); });

  mnuView = menuBar()->addMenu("View");
  const auto viewSwitch = [this](const char* caption, bool TSettings::*setting) {
    QAction* item = mnuView->addAction(caption);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this,
            [this, setting](bool on) { Handle([&] { ToggleView(setting, on); }); });
    return item;
  };
  mnuIntegerScale = viewSwitch("Integer Scale", &TSettings::IntegerScale);
  mnuPixelAspect = viewSwitch("8:7 Pixel Aspect", &TSettings::PixelAspect);
  mnuCropOverscan = viewSwitch("Crop Overscan", &TSettings::CropOverscan);
  mnuView->addSeparator();
  mnuEveryFrame = mnuView->addAction("Every Frame");
  mnuEveryFrame->setCheckable(true);
  connect(mnuEveryFrame, &QAction::triggered, this,
          [this](bool on) { Handle([&] { SetEveryFrame(on); }); });
  mnuPauseInactive = viewSwitch("Pause When Inactive", &TSettings::PauseWhenInactive);
  connect(mnuView, &QMenu::aboutToShow, this, [this] { mnuViewClick(); });

  QMenu* mnuSetting = menuBar()->addMenu("Settings");
  // Gamepads first: the keyboard's way into the menu, which lands on its first item, goes on
  // reaching Options with one Down.
  mnuGamepads =
      mnuSetting->addAction("Gamepads ...", [this] { Handle([this] { mnuGamepadsClick(); }); });
  mnuInput = mnuSetting->addAction("Options ...", [this] { Handle([this] { mnuInputClick(); }); });
  mnuAudio = mnuSetting->addAction("Audio ...");
  mnuAudio->setEnabled(false);
  mnuAudio->setVisible(false);

  QMenu* help = menuBar()->addMenu("Help");
  Help2 = help->addAction("Help ...");
  Help2->setEnabled(false);
  help->addSeparator();
  mnuAbout = help->addAction("About ...", [this] { Handle([this] { mnuAboutClick(); }); });

  mnuFileClick();
  mnuCPUClick();
  mnuSlotClick();
  mnuViewClick();
}

void TfrmNES::mnuViewClick() {
  const TSettings& settings = core_->Settings;
  mnuIntegerScale->setChecked(settings.IntegerScale);
  mnuPixelAspect->setChecked(settings.PixelAspect);
  mnuCropOverscan->setChecked(settings.CropOverscan);
  mnuEveryFrame->setChecked(core_->EveryFrame());
  mnuPauseInactive->setChecked(settings.PauseWhenInactive);
}

void TfrmNES::ToggleView(bool TSettings::*setting, bool on) {
  core_->Settings.*setting = on;
  presentation_->Redraw();
}

// The frames to come follow the new rule; the game runs the same either way.
void TfrmNES::SetEveryFrame(bool on) {
  core_->Settings.EveryFrame = on;
  core_->SetEveryFrame(on);
}

// Also once per frame: the facts, filled in place, are compared first, so an unchanged panel costs
// no text and no allocation.
void TfrmNES::UpdateStatusPanel() {
  StatusFactsOf(*core_, latestFacts_);
  if (latestFacts_ == panelFacts_) return;
  panelFacts_ = latestFacts_;
  StatusPanel->setText(FromUtf8(StatusPanelText(panelFacts_)));
}

// Losing the focus stops a running game, as P would; the focus back runs it again, unless the
// user paused or ran it in between or it is no longer started. Run from the event loop, so that
// the game's run loop does not run inside the activation's handling.
void TfrmNES::PauseForFocus(bool active) {
  if (!active) {
    if (!core_->Settings.PauseWhenInactive || !core_->CartridgeStarted() ||
        !core_->EmulationRunning())
      return;
    pausedForFocus_ = true;
    core_->PauseOrRun();
    UpdateStatusPanel();
    return;
  }
  if (!pausedForFocus_) return;
  QTimer::singleShot(0, this, [this] {
    if (!pausedForFocus_ || !isActiveWindow()) return;
    pausedForFocus_ = false;
    if (core_->CartridgeStarted() && !core_->EmulationRunning())
      Handle([this] { core_->PauseOrRun(); });
  });
}

template <typename Handler>
void TfrmNES::Handle(Handler&& handler) {
  try {
    handler();
  } catch (...) {
    ReportError(std::current_exception());
  }
  FlushLog();
  mnuFileClick();
  mnuCPUClick();
  UpdateStatusPanel();
  // A close asked for inside the emulation waits until the outermost run loop has returned.
  if (closeWhenIdle_ && !core_->InsideRunLoop()) {
    closeWhenIdle_ = false;
    close();
  }
}

void TfrmNES::mnuFileClick() {
  const TCommandStates states = core_->CommandStates();
  mnuFreeROM->setEnabled(states.FreeRom);
  mnuRom->setEnabled(states.RomInfo);
  mnuSavesnapshot->setEnabled(states.ScreenShot);
  const TRecentMenu recent = core_->RecentMenu();
  for (int i = 0; i < RecentFileCount; ++i) {
    MRU[i]->setText(
        FromUtf8(RecentFileCaption(core_->Settings.RecentFiles[static_cast<std::size_t>(i)])));
    MRU[i]->setVisible(recent.ItemVisible[static_cast<std::size_t>(i)]);
  }
  MRUSeparator->setVisible(recent.SeparatorVisible);
}

void TfrmNES::mnuCPUClick() {
  const TCommandStates states = core_->CommandStates();
  mnuPause->setEnabled(states.PauseRun);
  mnuReset->setEnabled(states.Reset);
  mnuPause->setText(states.Running ? "&Pause" : "&Run");
  // Like Pause and Reset, so that with no cartridge the menu still has no item the keyboard
  // stops at, and Right goes on to the next menu as before (the keys - and = work all the same).
  mnuSpeed->setEnabled(states.PauseRun);
  for (std::size_t i = 0; i < Speeds.size(); ++i) {
    mnuSpeeds[i]->setChecked(Speeds[i] == core_->Speed());
  }
  const bool started = core_->CartridgeStarted();
  mnuSaveState->setEnabled(started);
  mnuLoadState->setEnabled(started);
  mnuSlot->setEnabled(started);
  mnuUndoLoadState->setEnabled(core_->CanUndoLoad());
  for (int slot = 0; slot < StateSlotCount; ++slot) {
    mnuSlots[slot]->setChecked(slot == core_->Settings.StateSlot);
  }
}

// A file that is no readable state of any image shows as empty, greyed.
void TfrmNES::mnuSlotClick() {
  for (int slot = 0; slot < StateSlotCount; ++slot) {
    std::optional<std::int64_t> savedAt;
    const std::string path = core_->StateSlotPath(slot);
    try {
      if (!path.empty()) savedAt = PeekStateFile(path).Info.SavedAt;
    } catch (const std::exception&) {
    }
    mnuSlots[slot]->setText(FromUtf8(StateSlotCaption(slot, savedAt)));
    mnuSlots[slot]->setEnabled(savedAt.has_value());
  }
}

void TfrmNES::StateCommand(const std::function<std::string()>& action, const std::string& failed) {
  Handle([&] {
    std::string status;
    try {
      status = action();
    } catch (const TFileError& error) {
      status = failed + ": " + error.Reason();
      AppendLine(failed + ": " + error.what());
    } catch (const std::exception& error) {
      status = failed + ": " + error.what();
      AppendLine(status);
    }
    statusBar()->showMessage(FromUtf8(status));
  });
}

void TfrmNES::SaveStateSlot() {
  const int slot = core_->Settings.StateSlot;
  const std::string name = "State " + std::to_string(slot);
  StateCommand(
      [&] {
        core_->SaveStateFile(core_->StateSlotPath(slot));
        return name + " saved";
      },
      name + " not saved");
}

void TfrmNES::LoadStateSlot() {
  const int slot = core_->Settings.StateSlot;
  const std::string name = "State " + std::to_string(slot);
  StateCommand(
      [&] {
        core_->LoadStateFile(core_->StateSlotPath(slot));
        return name + " loaded";
      },
      name + " not loaded");
}

void TfrmNES::UndoLoadState() {
  StateCommand(
      [&] {
        core_->UndoLoadState();
        return std::string("Load undone");
      },
      "Load not undone");
}

void TfrmNES::ChooseStateSlot(int slot) {
  StateCommand(
      [&] {
        core_->Settings.StateSlot = slot;
        return "Slot " + std::to_string(slot);
      },
      "Slot not chosen");
}

void TfrmNES::mnuLoadROMClick() {
  // Full screen returns to the console view for the dialog, freeing the cartridge.
  if (surface_->FullScreen()) core_->FreeRom();
  QString path;
  {
    // Gone before the cartridge runs: the completion list of its file name box pops up again
    // whenever a folder it waited for has been read, also after the dialog has closed.
    QFileDialog dialog(this, "Load ROM ...");
    dialog.setNameFilters(
        {"Roms (Nes) (*.nes *.NES *.Nes)", "Archives (*.zip *.7z *.gz)", "All files (*)"});
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      path = dialog.selectedFiles().front();
    }
  }
  TakeKeyboardBack();
  if (path.isEmpty()) return;
  OpenRom(path.toStdString());
}

// A file that cannot be read, or a damaged archive, goes to the core all the same, which reports
// it as it does for any image.
void TfrmNES::OpenRom(const std::string& path) {
  std::vector<std::string> names;
  try {
    names = ImagesInArchive(path);
  } catch (const TFileError&) {
  }
  if (names.size() <= 1) {
    core_->LoadRom(path);
    return;
  }
  std::optional<std::string> chosen;
  {
    TfrmArchiveEntry dialog(std::filesystem::path(path).filename().string(), names, this);
    if (dialog.exec() == QDialog::Accepted) chosen = dialog.Chosen();
  }
  TakeKeyboardBack();
  if (chosen) core_->LoadRom(path, *chosen);
}

void TfrmNES::LoadRomPath(const std::string& path) {
  Handle([&] { OpenRom(path); });
}

void TfrmNES::LoadRomPath(const std::string& path, const std::string& stateFile, int slot) {
  if (!stateFile.empty()) {
    afterStart_ = [this, stateFile] { LoadStateFromFile(stateFile); };
  } else if (slot >= 0 && slot < StateSlotCount) {
    afterStart_ = [this, slot] {
      core_->Settings.StateSlot = slot;
      LoadStateSlot();
    };
  }
  LoadRomPath(path);
  afterStart_ = nullptr;  // a start that failed, or a chooser cancelled, loads nothing later
}

void TfrmNES::LoadStateFromFile(const std::string& path) {
  StateCommand(
      [&] {
        core_->LoadStateFile(path);
        return std::string("State loaded");
      },
      "State not loaded");
}

void TfrmNES::ShowStartsFullScreen() {
  chrome_->ShowStartsFullScreen();
}

void TfrmNES::OpenDroppedFiles(const std::vector<std::string>& paths) {
  Handle([&] {
    if (paths.empty()) return;
    const TDropChoice choice = ChooseDropped(*core_, paths);
    if (choice.Kind == TDropKind::None) {
      const std::string name =
          paths.size() == 1 ? "\"" + paths.front() + "\" is"
                            : "none of the " + std::to_string(paths.size()) + " dropped files is";
      const std::string text =
          "Not opened: " + name +
          " a cartridge image, an archive of one or a save state of the started cartridge";
      AppendLine(text);
      statusBar()->showMessage(FromUtf8(text));
      return;
    }
    const std::string& path = paths[choice.Index];
    if (paths.size() > 1) {
      AppendLine("Opening \"" + path + "\", the first of the " + std::to_string(paths.size()) +
                 " dropped files that can be opened.");
    }
    if (choice.Kind == TDropKind::State) {
      LoadStateFromFile(path);
      return;
    }
    // Full screen returns to the console view, as for Load ROM.
    if (surface_->FullScreen()) core_->FreeRom();
    OpenRom(path);
  });
}

void TfrmNES::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
    event->acceptProposedAction();
  }
}

void TfrmNES::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

void TfrmNES::ShutDown(int exitStatus) {
  errorsToStandardError_ = true;
  Handle([this] { core_->FreeRom(); });
  QCoreApplication::exit(exitStatus);
}

void TfrmNES::SaveForSessionEnd() {
  const bool previous = errorsToStandardError_;
  errorsToStandardError_ = true;
  Handle([this] { core_->SaveBattery(); });
  SaveSettingsAtExit();
  errorsToStandardError_ = previous;
}

void TfrmNES::FreeBeforeQuit() {
  errorsToStandardError_ = true;
  Handle([this] { core_->FreeRom(); });
}

void TfrmNES::MRUClick(int index) {
  core_->OpenRecentFile(index);
}

void TfrmNES::mnuRomClick() {
  {
    TfrmROMProperty dialog(RomInfoTextOf(core_->Cartridge()), this);
    dialog.exec();
  }
  TakeKeyboardBack();
}

void TfrmNES::mnuAboutClick() {
  const auto* qtStore = dynamic_cast<const TQtSettingsStore*>(store_.get());
  const QString settingsPath = qtStore != nullptr ? FromUtf8(qtStore->Location()) : QString();
  {
    TfrmAbout about(ReadmePath(), settingsPath, this);
    about.exec();
  }
  TakeKeyboardBack();
}

// The dialog has stored the keys, switches and modes on OK; the controllers take the keys at
// once, so a running cartridge sees them from its next frame on. The views pick up the window
// and screen modes when they are next set up.
void TfrmNES::mnuInputClick() {
  bool ok = false;
  bool viewFrequency = false;
  {
    TfrmSetting dialog(core_->Settings, DisplayModeNames(), this);
    ok = dialog.exec() == QDialog::Accepted;
    viewFrequency = dialog.ckViewFreq->isChecked();
  }
  TakeKeyboardBack();
  if (!ok) return;
  core_->BindControllers();
  core_->Settings.ViewFrequency = viewFrequency;
}

// The pads take the choices and remaps of OK from their next poll on.
void TfrmNES::mnuGamepadsClick() {
  bool ok = false;
  {
    TfrmGamepads dialog(core_->Settings, *gamepads_, this);
    ok = dialog.exec() == QDialog::Accepted;
  }
  TakeKeyboardBack();
  if (ok) gamepads_->Configure(core_->Settings.Gamepads, core_->Settings.GamepadMaps);
}

// The frame buffer as it is, all 240 rows, also while a cartridge runs: BMP, or PNG.
void TfrmNES::mnuSavesnapshotClick() {
  QString path;
  {
    QFileDialog dialog(this, "Save Screen Shot as ...");  // gone before the save, as Load ROM's
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString bmp = "Bitmap (*.bmp)";
    dialog.setNameFilters({bmp, "PNG (*.png)"});
    dialog.selectNameFilter(bmp);
    dialog.setDefaultSuffix("bmp");
    // A name typed without a suffix takes the chosen filter's.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, bmp](const QString& filter) {
      dialog.setDefaultSuffix(filter == bmp ? "bmp" : "png");
    });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      path = dialog.selectedFiles().front();
    }
  }
  TakeKeyboardBack();
  if (path.isEmpty()) return;
  // The typed suffix decides, so that "shot.png" under the Bitmap filter is a PNG file too.
  SaveScreenShot(core_->Frame(), path.toStdString(), ShotFormatOf(path.toStdString()));
  AppendLine("Snapshot saved as \"" + QFileInfo(path).fileName().toStdString() + "\".");
}

bool TfrmNES::HandleHotkey(int virtualKey, bool autoRepeat) {
  switch (virtualKey) {
    case VkEscape: close(); return true;
    case VkF2: Handle([this] { mnuLoadROMClick(); }); return true;
    case VkF3: Handle([this] { core_->FreeRom(); }); return true;
    case VkF12: Handle([this] { chrome_->ToggleFullScreen(); }); return true;
    default: return HandleGameHotkey(virtualKey, autoRepeat);
  }
}

// A held key repeats the speed steps and the frame advance; P, Tab and Backspace act once per
// press.
bool TfrmNES::HandleGameHotkey(int virtualKey, bool autoRepeat) {
  if (IsControllerKey(core_->Settings, virtualKey)) return false;
  switch (virtualKey) {
    case VkP:
      if (autoRepeat) return true;
      pausedForFocus_ = false;
      Handle([this] { core_->PauseOrRun(); });
      return true;
    case VkTab:
      if (!autoRepeat) Handle([this] { core_->HoldFastForward(true); });
      return true;
    case VkBack:
      if (!autoRepeat) Handle([this] { core_->HoldRewind(true); });
      return true;
    case VkOemMinus: Handle([this] { core_->StepSpeed(-1); }); return true;
    case VkOemPlus: Handle([this] { core_->StepSpeed(1); }); return true;
    case VkOem5: Handle([this] { core_->AdvanceFrame(); }); return true;
    default: return HandleStateHotkey(virtualKey, autoRepeat);
  }
}

// Once per press; the caller has left out the controller keys.
bool TfrmNES::HandleStateHotkey(int virtualKey, bool autoRepeat) {
  const bool digit = virtualKey >= Vk0 && virtualKey < Vk0 + StateSlotCount;
  if (!digit && virtualKey != VkF5 && virtualKey != VkF6 && virtualKey != VkF7) return false;
  if (autoRepeat || !core_->CartridgeStarted()) return true;
  if (digit) ChooseStateSlot(virtualKey - Vk0);
  if (virtualKey == VkF5) SaveStateSlot();
  if (virtualKey == VkF6) UndoLoadState();
  if (virtualKey == VkF7) LoadStateSlot();
  return true;
}

// Keys reach the window before its child controls; they are noted as held and, for the hotkeys,
// acted on, but never consumed. Modifiers play no part.
bool TfrmNES::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && isActiveWindow()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key event reaches the filter once for each object it travels through; take it once, at
    // the widget it is sent to first: this window's focus widget, as the window sends it there.
    // The application's focus widget may still be a menu closed by the key that chose a command
    // running here, or a popup's.
    QWidget* target = focusWidget() != nullptr ? focusWidget() : this;
    if (watched == target) {
      const int code = VirtualKeyOf(*key);
      if (type == QEvent::KeyPress) {
        if (!key->isAutoRepeat()) core_->Keyboard.Press(code);
        HandleHotkey(code, key->isAutoRepeat());
      } else if (!key->isAutoRepeat()) {
        core_->Keyboard.Release(code);
        // Whatever the binding: a fast-forward or a rewind never outlasts its key.
        if (code == VkTab) Handle([this] { core_->HoldFastForward(false); });
        if (code == VkBack) Handle([this] { core_->HoldRewind(false); });
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Another window in front: the controllers read nothing, and no key stays held, the
// fast-forward's and the rewind's neither.
void TfrmNES::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    core_->Keyboard.InFront = isActiveWindow();
    if (!isActiveWindow()) {
      core_->Keyboard.ReleaseAll();
      core_->HoldFastForward(false);
      core_->HoldRewind(false);
    }
    PauseForFocus(isActiveWindow());
  }
  QMainWindow::changeEvent(event);
}

void TfrmNES::closeEvent(QCloseEvent* event) {
  Handle([this] { core_->FreeRom(); });
  if (core_->InsideRunLoop()) {
    closeWhenIdle_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

// The log has the line already (LoadSettings). The box waits for the event loop, so that it stands
// over the shown window; it holds nothing up, a cartridge of the command line starts beneath it.
void TfrmNES::NoteUnreadableSettings() {
  const std::optional<TFileError> failure = store_->OpenFailure();
  if (!failure) return;
  const QString text = FromUtf8(UnreadableSettingsMessage(*failure));
  QTimer::singleShot(0, this, [this, text] {
    auto* box = new QMessageBox(QMessageBox::Warning, "Zarvex", text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QDialog::finished, this, [this] { TakeKeyboardBack(); });
    box->open();
  });
}

void TfrmNES::SaveSettingsAtExit() {
  if (!settingsReadable_) return;
  try {
    // A store that has become unreadable since the start (a FIFO or device in its place) is
    // left as it is, and the user told.
    if (!SaveSettings(*store_, core_->Settings)) {
      if (const std::optional<TFileError> failure = store_->OpenFailure()) throw *failure;
    }
  } catch (...) {
    ReportError(std::current_exception());
  }
}

void TfrmNES::PresentFrame(const TFrameBuffer& frame) {
  if (rateTexts_ == nullptr) {
    presentation_->PresentFrame(frame);
    return;
  }
  const QString before = presentation_->RateText();
  presentation_->PresentFrame(frame);
  if (presentation_->RateText() != before) {
    std::fprintf(rateTexts_, "%s\n", presentation_->RateText().toLatin1().constData());
    std::fflush(rateTexts_);
  }
}

// The views change as a cartridge starts and is freed, and so do the commands: the menu items
// follow at once, also while a run is going on.
void TfrmNES::SetEmulationView() {
  chrome_->SetEmulationView();
  mnuFileClick();
  mnuCPUClick();
  UpdateStatusPanel();
}

void TfrmNES::SetConsoleView() {
  chrome_->SetConsoleView();
  mnuFileClick();
  mnuCPUClick();
  UpdateStatusPanel();
}

// Once per emulated frame, after the core has paced it: the log lines of the frame, then every
// waiting window message.
void TfrmNES::ProcessMessages() {
  FlushLog(false);
  if (afterStart_ && core_->CartridgeStarted()) std::exchange(afterStart_, nullptr)();
  UpdateStatusPanel();
  if (frameTimes_ != nullptr) {
    const std::chrono::duration<double> now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(frameTimes_, "%.6f\n", now.count());
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmNES::ReportError(std::exception_ptr error) {
  FlushLog();
  if (errorsToStandardError_) {
    std::fprintf(stderr, "zarvex: %s\n", ErrorMessage(error).c_str());
    return;
  }
  QMessageBox::critical(this, "Zarvex", FromUtf8(ErrorMessage(error)));
  TakeKeyboardBack();
}

// After a dialog: a popup it left behind (a completion list, a drop-down list) would hold the
// keyboard, so that neither the controllers nor the hotkeys saw a key, and where no window
// manager hands the focus back nothing else would; the controllers read keys only while this
// window is active.
void TfrmNES::TakeKeyboardBack() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    if (QApplication::activePopupWidget() == popup) popup->hide();
    if (QApplication::activePopupWidget() == popup) break;
  }
  activateWindow();
}

// The log console takes its lines in batches: one widget call for all lines since the last.
// While a cartridge runs the console is hidden behind the picture: the log then goes on counting
// a flood instead of writing a summary at every frame, and its lines wait, the latest
// MaxTerminalLines of them, until a command ends. So a flood costs the frames no widget work, and
// the console is left with one summary of it however long it went on.
void TfrmNES::FlushLog(bool whole) {
  if (!whole && !terminal_->isVisible()) return;
  if (whole) {
    log_.FlushAll();
  } else {
    log_.Flush();
  }
  if (terminalLines_.Empty()) return;
  QString text;
  bool first = true;
  droppedLines_ += terminalLines_.TakeLines([&](std::string_view line) {
    if (!first) text += '\n';
    first = false;
    text += FromUtf8(line);
  });
  terminal_->appendPlainText(text);
  TrimTerminal();
}

// Drops the console's oldest lines beyond MaxTerminalLines and keeps the note above the rest up
// to date. The dropped lines are always the earliest: those the tail dropped came before its
// batch, which then fills the console by itself.
void TfrmNES::TrimTerminal() {
  QTextDocument& document = *terminal_->document();
  const int note = noteShown_ ? 1 : 0;
  const int excess = document.blockCount() - note - MaxTerminalLines;
  if (excess > 0) {
    QTextCursor lines(document.findBlockByNumber(note));
    lines.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
    lines.removeSelectedText();
    droppedLines_ += static_cast<std::uint64_t>(excess);
  }
  if (droppedLines_ == 0) return;
  QTextCursor top(document.firstBlock());
  const QString text = QString::fromStdString(DroppedLinesNote(droppedLines_));
  if (noteShown_) {
    top.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    top.insertText(text);
  } else {
    top.insertText(text);
    top.insertBlock();
    noteShown_ = true;
  }
}

}  // namespace zarvex

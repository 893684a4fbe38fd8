#include "shell/Emulator.h"

#include <algorithm>
#include <utility>

#include "archive/ArchiveImages.h"
#include "base/FileError.h"
#include "base/StateSections.h"
#include "base/Text.h"
#include "cartridge/BoardState.h"
#include "cpu/Kt6502.h"
#include "machine/MachineState.h"
#include "shell/KeyBinding.h"

namespace zarvex {

namespace {

class TSilentViews final : public IDisplayViews {
 public:
  void SetEmulationView() override {}
  void SetConsoleView() override {}
};

// Without an owner to tell, an error is dropped: the cartridge has been freed all the same.
class TDroppedErrors final : public IErrorReport {
 public:
  void ReportError(std::exception_ptr) override {}
};

std::string QuotedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += ", ";
    list += Quoted(name);
  }
  return list;
}

// A file that cannot be read is no archive here: reading it as an image then fails with the
// image's own log lines and error.
bool IsArchive(const std::string& path) {
  try {
    return ArchiveKindOf(path) != TArchiveKind::None;
  } catch (const TFileError&) {
    return false;
  }
}

// The member to start: the one named, or the archive's only image.
std::string ChosenEntry(const TRomSource& source) {
  const std::vector<std::string> names = ArchiveImageNames(source.Path);
  if (!source.Entry.empty()) {
    if (std::find(names.begin(), names.end(), source.Entry) != names.end()) return source.Entry;
    std::string reason = "holds no iNES image named " + Quoted(source.Entry);
    if (!names.empty()) reason += "; it holds " + QuotedList(names);
    throw TFileError(source.Path, reason);
  }
  if (names.empty()) {
    throw TFileError(source.Path, "holds no iNES image (no member ending in .nes)");
  }
  if (names.size() > 1) {
    throw TFileError(source.Path, "holds " + std::to_string(names.size()) +
                                      " iNES images, name one of them: " + QuotedList(names));
  }
  return names.front();
}

TSilentViews gSilentViews;
TDroppedErrors gDroppedErrors;

}  // namespace

TEmulator::TEmulator(const TEmulatorHost& host)
    : host_(host),
      pads_{TInputComponent(Keyboard, host.Joysticks[0]),
            TInputComponent(Keyboard, host.Joysticks[1])} {
  if (host_.Views == nullptr) host_.Views = &gSilentViews;
  if (host_.Errors == nullptr) host_.Errors = &gDroppedErrors;
  if (host_.Log != nullptr) machine_.Host.Log = host_.Log;
  if (host_.Clock != nullptr) pacer_.emplace(*host_.Clock);
  machine_.Host.Display = &presenter_;
  machine_.Host.Pump = &pump_;
  if (host_.Midi != nullptr) machine_.Sound.Midi = host_.Midi;
  for (int pad = 0; pad < 2; ++pad) {
    machine_.Pads.Input[pad] = host_.Input[pad] != nullptr ? host_.Input[pad] : &pads_[pad];
  }
}

void TEmulator::SetEveryFrame(bool every) {
  if (every == machine_.DrawEveryFrame) return;
  machine_.DrawEveryFrame = every;
  history_.Clear();
}

void TEmulator::BindControllers() {
  zarvex::BindControllers(Settings, pads_[0], pads_[1]);
}

std::string ErrorMessage(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
  }
  return "an unknown error stopped the command";
}

template <typename Body>
void TEmulator::Command(Body&& body) {
  try {
    body();
  } catch (...) {
    Recover(std::current_exception());
  }
}

// The battery RAM comes first: a started cartridge is freed before the error is reported, so a
// failed run can never cost a saved game. When the save fails too, both errors are reported.
void TEmulator::Recover(std::exception_ptr error) {
  machine_.EmulationRunning = false;
  EndRedraw();
  if (cartridgeStarted_) {
    cartridgeStarted_ = false;
    try {
      FreeSequence();
    } catch (...) {
      host_.Errors->ReportError(error);
      host_.Errors->ReportError(std::current_exception());
      return;
    }
  }
  host_.Errors->ReportError(error);
}

void TEmulator::Run() {
  machine_.EmulationRunning = true;
  CpuRun(machine_.Cpu, machine_);
}

void TEmulator::StartCartridge(const TRomSource& source, bool run,
                               const std::span<const std::uint8_t>* image) {
  if (cartridgeStarted_) {
    cartridgeStarted_ = false;
    machine_.EmulationRunning = false;
    FreeSequence();
  }
  beforeLoad_.clear();  // the undo of a load belongs to the cartridge it was made on
  if (!ReadImage(source, image)) return;
  if (!cartridge_.InitCartridgeMemory()) return;
  cartridgeStarted_ = true;
  screenShotEnabled_ = true;
  history_.Clear();
  cartridge_.ResetMachine();
  machine_.Log("6502 engine started.");
  machine_.Sound.OpenMidiOutput();
  // A view that cannot be set up (a malformed full-screen mode) ends the start before the run
  // loop: nothing has run, so the cartridge stays started, paused, for the user to run or free.
  try {
    host_.Views->SetEmulationView();
  } catch (...) {
    host_.Errors->ReportError(std::current_exception());
    return;
  }
  // The view's set-up lets the window draw itself, and a close or a stop handled meanwhile may
  // already have freed the cartridge.
  if (run && cartridgeStarted_) Run();
}

// The free steps in their order; the caller has already marked the cartridge as not started and
// cleared the run flag. A failing battery write ends it before anything is cleared.
void TEmulator::FreeSequence() {
  history_.Clear();
  cartridge_.FreeCartridge();
  machine_.Sound.CloseMidiOutput();
  host_.Views->SetConsoleView();
  machine_.Log("Cartridge discharged.");
}

// A plain file is read as it always was; only one that starts as an archive does goes through
// the archive reader. An image in memory is read as it is.
bool TEmulator::ReadImage(const TRomSource& source, const std::span<const std::uint8_t>* image) {
  if (image != nullptr) return cartridge_.ReadNesImage(source.Path, *image);
  if (source.Entry.empty() && !IsArchive(source.Path)) {
    return cartridge_.ReadNesImage(source.Path);
  }
  const std::string entry = ChosenEntry(source);
  const std::vector<std::uint8_t> bytes = ReadArchiveMember(source.Path, entry);
  return cartridge_.ReadNesImage(bytes, source.Path, entry);
}

// The entry and the start use one path, so that the entry is the file that ran, from wherever it
// is chosen later. An archive's only image is listed by its name, so that the entry names that
// member even if others join it later.
void TEmulator::LoadRom(const std::string& path) {
  LoadRom(path, {});
}

void TEmulator::LoadRom(const std::string& path, const std::string& entry) {
  Command([&] {
    TRomSource source{RecentFilePath(path), entry};
    if (source.Entry.empty() && IsArchive(source.Path)) {
      source.Entry = ChosenEntry(source);
    }
    InsertRecentFile(Settings.RecentFiles, RecentFormOf(source));
    StartCartridge(source, true);
  });
}

void TEmulator::OpenRecentFile(int index) {
  if (index < 0 || index >= RecentFileCount) return;
  const std::string form = Settings.RecentFiles[static_cast<std::size_t>(index)];
  if (form.empty()) return;
  Command([&] { StartCartridge(RomSourceOfRecent(form), true); });
}

void TEmulator::LoadCartridge(const std::string& path, bool run) {
  LoadCartridge(TRomSource{path, {}}, run);
}

void TEmulator::LoadCartridge(const TRomSource& source, bool run) {
  Command([&] { StartCartridge(source, run); });
}

void TEmulator::LoadCartridgeImage(const std::string& name, std::span<const std::uint8_t> image,
                                   bool run) {
  Command([&] { StartCartridge(TRomSource{name, {}}, run, &image); });
}

std::span<std::uint8_t> TEmulator::BatteryRam() {
  if (!cartridgeStarted_ || !cartridge_.Info.HasBattery()) return {};
  return machine_.BatteryRam;
}

void TEmulator::PauseOrRun() {
  Command([&] {
    if (!cartridgeStarted_) return;
    if (machine_.EmulationRunning) {
      machine_.EmulationRunning = false;
    } else {
      Run();
    }
  });
}

void TEmulator::Reset() {
  Command([&] {
    if (!cartridgeStarted_) return;
    ResetSequence();
    Run();
  });
}

void TEmulator::ResetPaused() {
  Command([&] {
    if (cartridgeStarted_) ResetSequence();
  });
}

void TEmulator::ResetSequence() {
  machine_.EmulationRunning = false;
  history_.Clear();
  cartridge_.ResetMachine();
}

void TEmulator::FreeRom() {
  Command([&] {
    if (!cartridgeStarted_) return;
    cartridgeStarted_ = false;
    machine_.EmulationRunning = false;
    FreeSequence();
  });
}

// Not a command boundary of its own: a save that fails here must not take the cartridge down.
void TEmulator::SaveBattery() {
  if (!cartridgeStarted_) return;
  try {
    cartridge_.SaveBatteryFile();
  } catch (...) {
    host_.Errors->ReportError(std::current_exception());
  }
}

void TEmulator::SetSpeed(std::int32_t percent) {
  if (IsSpeed(percent)) speed_ = percent;
}

void TEmulator::StepSpeed(int steps) {
  speed_ = SteppedSpeed(speed_, steps);
}

std::int32_t TEmulator::PacedSpeed() const {
  if (rewinding_) return NormalSpeed;
  if (!fastForward_) return speed_;
  return IsSpeed(Settings.FastForwardSpeed) ? Settings.FastForwardSpeed : DefaultFastForwardSpeed;
}

// The mute holds also across a free and a start, so a cartridge started while the key is held
// stays silent until it is let go.
void TEmulator::HoldFastForward(bool held) {
  if (held == fastForward_) return;
  fastForward_ = held;
  if (held) SilenceSound();
  UpdateMute();
  if (!held) ResoundHeldNotes();
}

// Quiet while the game runs fast or backwards.
void TEmulator::UpdateMute() {
  machine_.Sound.Muted = fastForward_ || rewinding_;
}

void TEmulator::SilenceSound() {
  if (cartridgeStarted_) machine_.Sound.SilenceNotes();
}

void TEmulator::ResoundHeldNotes() {
  if (cartridgeStarted_) machine_.Sound.ResoundHeldNotes();
}

// A pause stops the run loop in a frame's message pump, so the advanced frame runs from one
// vertical blank to the next. Its picture is drawn whatever the frame skip, which counts on as
// without the advance: which later frames are drawn, and all else the machine does, stays the same.
// The draw-every-frame setting is given back in the frame's pump, before anything records or saves
// the state and before the host's pump, where the user may change it.
void TEmulator::AdvanceFrame() {
  Command([&] {
    if (!cartridgeStarted_ || machine_.EmulationRunning) return;
    everyFrameBeforeAdvance_ = machine_.DrawEveryFrame;
    machine_.DrawEveryFrame = true;
    advancing_ = true;
    try {
      Run();
    } catch (...) {
      advancing_ = false;
      RestoreEveryFrameAfterAdvance();
      throw;
    }
    advancing_ = false;
  });
}

void TEmulator::RestoreEveryFrameAfterAdvance() {
  if (!everyFrameBeforeAdvance_) return;
  machine_.DrawEveryFrame = *everyFrameBeforeAdvance_;
  everyFrameBeforeAdvance_.reset();
}

// The pumps of frames run again for a picture only lead on to the next; the last shows it and
// goes on rewinding.
void TEmulator::TFramePump::ProcessMessages() {
  if (core_.redrawing_) {
    if (!core_.ContinueRedraw()) return;
  } else {
    if (core_.advancing_) core_.RestoreEveryFrameAfterAdvance();
    core_.RecordFrame();
  }
  if (core_.pacer_) {
    core_.pacer_->SetSpeed(core_.PacedSpeed());
    core_.pacer_->WaitForFrame();
  }
  if (core_.host_.Pump != nullptr) core_.host_.Pump->ProcessMessages();
  if (core_.rewinding_ && !core_.advancing_) core_.RewindWhileHeld();
  if (core_.advancing_) core_.machine_.EmulationRunning = false;
}

void TEmulator::TFramePresenter::PresentFrame(const TFrameBuffer& frame) {
  if (core_.host_.Frames == nullptr || core_.redrawing_) return;
  if (core_.pacer_ && !core_.advancing_) {
    core_.pacer_->SetSpeed(core_.PacedSpeed());
    if (!core_.pacer_->PresentDue()) return;
  }
  core_.host_.Frames->PresentFrame(frame);
}

namespace {
// The memories and the frame buffer with room to spare for the registers: one allocation.
constexpr std::size_t kStateRoom = 96 * 1024;
}  // namespace

void TEmulator::NeedStartedCartridge() const {
  if (!cartridgeStarted_) throw TStateError("no cartridge is started");
}

// A jump in the game's time shows its picture at once, past the pacer, paused or not.
void TEmulator::PresentNow() {
  if (host_.Frames != nullptr) host_.Frames->PresentFrame(machine_.FrameBuffer);
}

std::vector<std::uint8_t> TEmulator::SaveState() const {
  std::vector<std::uint8_t> state;
  SaveState(state);
  return state;
}

void TEmulator::SaveState(std::vector<std::uint8_t>& into) const {
  WriteState(into, TStatePicture::Whole);
}

void TEmulator::WriteState(std::vector<std::uint8_t>& into, TStatePicture picture) const {
  NeedStartedCartridge();
  TStateWriter out(std::move(into));
  out.Reserve(kStateRoom);
  TMachineState::Write(machine_, cartridge_.Info.HasChrRam(), out, picture);
  TBoardState::Of(machine_).Write(out, cartridge_.Info);
  into = out.Take();
}

void TEmulator::LoadState(std::span<const std::uint8_t> state) {
  ApplyState(state);
  history_.Clear();
  machine_.Sound.Resound();
}

void TEmulator::ApplyState(std::span<const std::uint8_t> state) {
  NeedStartedCartridge();
  const TStateSections sections(state);
  const auto machineState = TMachineState::Read(sections, cartridge_.Info.HasChrRam());
  const TBoardState board = TBoardState::Read(sections, machine_, cartridge_.Info);
  // Checked whole: from here nothing can fail.
  machineState->ApplyTo(machine_);
  board.ApplyTo(machine_);
}

TCommandStates TEmulator::CommandStates() const {
  TCommandStates states;
  states.FreeRom = states.RomInfo = states.PauseRun = states.Reset = cartridgeStarted_;
  states.ScreenShot = screenShotEnabled_;
  states.Running = machine_.EmulationRunning;
  return states;
}

}  // namespace zarvex

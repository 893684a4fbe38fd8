// The application core: one owner of the machine's life. It holds the machine, the cartridge,
// the settings with the recent files, the keyboard and the two input components, runs the
// commands of the window (Load ROM, recent file, Pause/Run, Reset, Free ROM, closing) and says
// which of them are enabled. The window and the headless runner are thin adapters over it: they
// hand in their services once and map their menus, keys and options onto these commands.
//
// Every command is one error boundary: whatever it or a frame of its run loop throws, the run
// loop is left, a started cartridge is freed (its battery RAM written) and only then is the error
// handed to the owner's IErrorReport. No command lets an exception out. Only an emulation view that
// cannot be set up at a start is not followed by a free: reported, it leaves the new cartridge
// started but not running.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/LogSink.h"
#include "cartridge/Cartridge.h"
#include "machine/HostInterfaces.h"
#include "machine/Machine.h"
#include "machine/MachineState.h"
#include "savestate/StateFile.h"
#include "shell/FramePacer.h"
#include "shell/InputComponent.h"
#include "shell/RecentFiles.h"
#include "shell/RewindHistory.h"
#include "shell/RomSource.h"
#include "shell/Settings.h"
#include "sound/MidiOut.h"
#include "video/DisplayViews.h"

namespace zarvex {

// Where a command's error goes: the window's message box, the runner's message and exit status.
class IErrorReport {
 public:
  virtual ~IErrorReport() = default;
  virtual void ReportError(std::exception_ptr error) = 0;
};

// The error's own message; a fixed text for one that is no std::exception.
std::string ErrorMessage(std::exception_ptr error);

// The owner's services. Unset ones do nothing; unset input devices mean the core's own input
// components, read from Keyboard and the joystick readers. With a clock the frames are paced to
// the chosen speed (the window); without one they run as fast as they can (the runner).
struct TEmulatorHost {
  ILogSink* Log = nullptr;
  IFramePresenter* Frames = nullptr;
  IDisplayViews* Views = nullptr;
  IMessagePump* Pump = nullptr;
  IMidiOut* Midi = nullptr;
  IErrorReport* Errors = nullptr;
  IInputDevice* Input[2] = {nullptr, nullptr};
  IJoystickReader* Joysticks[2] = {nullptr, nullptr};
  IClock* Clock = nullptr;
};

// Which menu commands are enabled, and the Pause/Run caption.
struct TCommandStates {
  bool FreeRom = false;
  bool RomInfo = false;
  bool ScreenShot = false;
  bool PauseRun = false;
  bool Reset = false;
  bool Running = false;  // "&Pause" while set, "&Run" while clear
};

class TEmulator {
 public:
  explicit TEmulator(const TEmulatorHost& host);
  TEmulator(const TEmulator&) = delete;
  TEmulator& operator=(const TEmulator&) = delete;

  const TCartridgeInfo& Cartridge() const { return cartridge_.Info; }

  // --- The machine, as the adapters see it --------------------------------------------------
  // The picture as the last frame left it: presented, and saved as a screen shot.
  const TFrameBuffer& Frame() const { return machine_.FrameBuffer; }
  // After the intro: every line but the last in the hidden background colour.
  void ClearFrame() { machine_.ClearFrame(); }
  // Set, idle loops are stepped instruction by instruction instead of fast-forwarded.
  void SetExactSteps(bool exact) { machine_.ExactSteps = exact; }
  // Set, every frame is drawn and presented, not one in three; the game runs the same either
  // way. A change forgets the rewind history, whose pictures are drawn again by the rule.
  void SetEveryFrame(bool every);
  bool EveryFrame() const { return machine_.DrawEveryFrame; }

  // Vertical blanks since the cartridge started, also those of a loaded state's past.
  std::uint64_t FrameNumber() const { return machine_.FrameCount; }
  // The cartridge's battery RAM, empty while none with a battery is started, and the console's
  // work RAM, for an owner that keeps the save itself or looks into the game's memory.
  std::span<std::uint8_t> BatteryRam();
  std::span<std::uint8_t> WorkRam() { return machine_.WorkRam; }
  std::span<const std::uint8_t> WorkRam() const { return machine_.WorkRam; }
  // Cleared, no battery file is read or written: the owner fills and keeps BatteryRam() itself.
  void SetBatteryFiles(bool on) { cartridge_.BatteryFiles = on; }

  // --- Saved states, in memory --------------------------------------------------------------
  // Everything that decides the machine's future, as tagged sections (base/StateSections.h).
  // Both need a started cartridge and throw TStateError without one. Taken in a frame's message
  // pump or while paused, a state continues exactly as the run would have; a load in the pump
  // carries on from the loaded state when the pump returns.
  std::vector<std::uint8_t> SaveState() const;
  // The same into a buffer whose room is used again (for a save at every frame).
  void SaveState(std::vector<std::uint8_t>& into) const;
  // Decodes and checks the whole buffer before it changes anything: a buffer that is damaged or
  // of another cartridge throws TStateError and leaves the machine as it was. A load re-sounds
  // the notes the state holds (All Notes Off first); the picture is the state's frame, for the
  // owner to present.
  void LoadState(std::span<const std::uint8_t> state);

  // --- Saved states, in files -----------------------------------------------------------------
  // None of these is a command: a failure throws and leaves the machine and the cartridge as they
  // were, for the caller to report (a TFileError naming the file, or a TStateError).
  // The image a state file belongs to: the SHA-1 and size of the header, PRG and CHR data run.
  TImageIdentity Image() const;
  // The machine's state with the frame's thumbnail, frame number and the time now.
  TStateFile StateFileNow() const;
  // Writes StateFileNow() to the file.
  void SaveStateFile(const std::string& path);
  // Reads and checks the whole file, then loads it and presents its picture at once, paused or
  // not. The machine as it was just before is kept for UndoLoadState.
  void LoadStateFile(const std::string& path);
  // Whether a load can be undone: a state file was loaded since the cartridge started.
  bool CanUndoLoad() const { return cartridgeStarted_ && !beforeLoad_.empty(); }
  // The machine as it was just before the last LoadStateFile, presented at once; once only.
  void UndoLoadState();
  // The file of save-state slot 0-9 beside the battery file (same naming rule); empty while no
  // cartridge is started.
  std::string StateSlotPath(int slot) const;

  TSettings Settings;
  TKeyboardState Keyboard;  // keys held in the window, and whether it is in front

  // Loads the settings' keys and joystick switches into both input components.
  void BindControllers();

  // --- Commands -------------------------------------------------------------------------------
  // Load ROM with the path chosen in the open dialog or given on the command line: the path, made
  // absolute (RecentFilePath), joins the recent files, then the cartridge starts from it. Returns
  // when its run loop stops.
  void LoadRom(const std::string& path);
  // The same for an archive's member (entry empty: the archive's only image); the recent files
  // keep it in RecentFormOf's form.
  void LoadRom(const std::string& path, const std::string& entry);
  // The recent file at index 0-4; the list is not reordered. An empty entry does nothing.
  void OpenRecentFile(int index);
  // The start sequence alone, as the runner uses it. With run false the cartridge is started
  // paused, as after Pause: no frame runs.
  void LoadCartridge(const std::string& path, bool run = true);
  // An image file or an archive's image. An archive with several images needs the entry: without
  // it the error lists them; one with none is an error too.
  void LoadCartridge(const TRomSource& source, bool run = true);
  // The same on an image in memory, named as a file would be (for the log and its files).
  void LoadCartridgeImage(const std::string& name, std::span<const std::uint8_t> image,
                          bool run = true);
  void PauseOrRun();
  void Reset();
  // The same, left paused: no frame runs until PauseOrRun.
  void ResetPaused();
  // Does nothing while no cartridge is started (also for F3 and closing the window).
  void FreeRom();
  // Writes a started cartridge's battery file now, as when the session ends, and leaves the
  // cartridge running. A failed write is reported and changes nothing else.
  void SaveBattery();

  // --- Speed, pause and frame advance ------------------------------------------------------
  // The chosen speed, a percent of the console's rate (EmulationSpeed.h); 100 at start.
  std::int32_t Speed() const { return speed_; }
  // A percent that is none of the speeds is ignored.
  void SetSpeed(std::int32_t percent);
  // Up (positive) or down the list of speeds, stopping at its ends.
  void StepSpeed(int steps);
  // While held the frames run at Settings.FastForwardSpeed with the sound muted: All Notes Off
  // as it starts, the held notes sounding again as it ends, so the music goes on from there.
  void HoldFastForward(bool held);
  bool FastForwarding() const { return fastForward_; }
  // The speed the frames are paced to now: the console's while rewinding.
  std::int32_t PacedSpeed() const;
  // While paused: runs exactly one frame and presents its picture, also one the frame skip
  // would not draw, then pauses again. Its sound and log are those of any frame.
  void AdvanceFrame();

  // --- Rewind (shell/EmulatorRewind.cpp) ----------------------------------------------------
  // With Settings.Rewind on, every frame's state is recorded in its message pump, up to
  // Settings.RewindMemory MiB. While held, the frames go back through that history at the
  // console's rate, each picture presented, the sound silent; let go, the game goes on from the
  // frame shown, its notes sounding as after a load. A press with no history, or while not
  // running, does nothing. Loading a state, a start, a reset and a free forget the history.
  void HoldRewind(bool held);
  bool Rewinding() const { return rewinding_; }
  // Frames the history can go back.
  std::size_t RewindFrames() const { return history_.Frames(); }

  // --- Sound around jumps in the game's time -----------------------------------------------
  // All Notes Off on every channel the cartridge plays on.
  void SilenceSound();
  // A note-on for each note the sound registers hold, so that after a silence the stream goes on
  // as the program left it.
  void ResoundHeldNotes();

  // --- State -----------------------------------------------------------------------------------
  bool CartridgeStarted() const { return cartridgeStarted_; }
  bool EmulationRunning() const { return machine_.EmulationRunning; }
  // True while a command's run loop is suspended in a frame's message pump, that is while the
  // window is handling messages from inside the emulation.
  bool InsideRunLoop() const { return machine_.Cpu.RunDepth > 0; }
  TCommandStates CommandStates() const;
  TRecentMenu RecentMenu() const { return RecentMenuOf(Settings.RecentFiles); }

 private:
  template <typename Body>
  void Command(Body&& body);
  void Recover(std::exception_ptr error);
  // image set: the image in memory, source.Path its name.
  void StartCartridge(const TRomSource& source, bool run,
                      const std::span<const std::uint8_t>* image = nullptr);
  bool ReadImage(const TRomSource& source, const std::span<const std::uint8_t>* image);
  void FreeSequence();
  void ResetSequence();
  void Run();
  // Throws TStateError while no cartridge is started.
  void NeedStartedCartridge() const;
  void PresentNow();
  void UpdateMute();
  void WriteState(std::vector<std::uint8_t>& into, TStatePicture picture) const;
  void ApplyState(std::span<const std::uint8_t> state);
  void RecordFrame();
  void RestoreEveryFrameAfterAdvance();
  void RewindWhileHeld();
  bool StepBack();
  void BeginRedraw();
  void EndRedraw();
  bool ContinueRedraw();

  // The machine's frame services: pacing and the picture limit of an unlimited speed, the stop
  // after an advanced frame, then the owner's own.
  class TFramePump final : public IMessagePump {
   public:
    explicit TFramePump(TEmulator& core) : core_(core) {}
    void ProcessMessages() override;

   private:
    TEmulator& core_;
  };
  class TFramePresenter final : public IFramePresenter {
   public:
    explicit TFramePresenter(TEmulator& core) : core_(core) {}
    void PresentFrame(const TFrameBuffer& frame) override;

   private:
    TEmulator& core_;
  };

  friend struct TEmulatorTestAccess;  // shell/EmulatorTestAccess.h

  Machine machine_;
  TCartridge cartridge_{machine_};
  TEmulatorHost host_;
  TInputComponent pads_[2];
  bool cartridgeStarted_ = false;
  bool screenShotEnabled_ = false;
  std::optional<TFramePacer> pacer_;
  TFramePump pump_{*this};
  TFramePresenter presenter_{*this};
  std::int32_t speed_ = NormalSpeed;
  bool fastForward_ = false;
  std::vector<std::uint8_t> beforeLoad_;  // empty: no load to undo
  bool advancing_ = false;                // inside the one frame of AdvanceFrame
  // The user's draw-every-frame setting while an advanced frame draws. Empty once given back, so
  // that a failure later in the frame's pump keeps a change the user made there.
  std::optional<bool> everyFrameBeforeAdvance_;
  TRewindHistory history_;
  bool rewinding_ = false;
  // The rows of the frame above its last are those the last drawn frame drew after a recorded
  // state, so the history can leave them out (TStatePicture::LastRow).
  bool pictureRedrawable_ = false;
  // Going back to a state without its picture, the frames from its last drawn one run again
  // from the state before, quietly: no log, no picture presented, no input read, no record.
  bool redrawing_ = false;
  std::size_t redrawLeft_ = 0;  // frames still to run; the last ends on the history's newest
  ILogSink* logBeforeRedraw_ = nullptr;
  IInputDevice* inputBeforeRedraw_[2] = {nullptr, nullptr};
};

}  // namespace zarvex

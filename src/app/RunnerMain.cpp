// zarvex-run: runs a cartridge without a window, for a number of frames, then frees it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessHost.h"
#include "app/MidiModule.h"
#include "app/RunnerOptions.h"
#include "base/FileError.h"
#include "base/StopSignals.h"
#include "shell/Emulator.h"
#include "shell/InputScript.h"
#include "shell/ScriptedControllers.h"
#include "shell/Settings.h"
#include "sound/MidiDevices.h"
#include "sound/MidiFanOut.h"
#include "sound/MidiMessageLog.h"
#include "sound/SoundFontPath.h"
#include "video/BmpFile.h"

namespace zarvex {
namespace {

constexpr int kExitFileError = 1;
constexpr int kExitNotRunnable = 2;
constexpr int kExitUsage = 64;

void PrintError(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "zarvex-run: %s\n", message.c_str());
}

// Prints the error and returns the exit status it stands for.
int Failed(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const TInputScriptError& scriptError) {
    PrintError(scriptError.what());
    return kExitUsage;
  } catch (const std::exception& failure) {
    PrintError(failure.what());
  } catch (...) {
    PrintError(ErrorMessage(error));
  }
  return kExitFileError;
}

// Every error the commands reported is printed, a failed save after the failure that stopped the
// run; the first decides the exit status.
int FailedCommands(const std::vector<std::exception_ptr>& errors) {
  const int status = Failed(errors.front());
  for (std::size_t i = 1; i < errors.size(); ++i) Failed(errors[i]);
  return status;
}

int Run(const TRunnerOptions& options) {
  THeadlessHost host(options.Frames, options.Quiet);
  TEmulatorHost links;
  links.Log = &host;
  links.Frames = &host;
  links.Pump = &host;
  links.Errors = &host;

  // Scripted buttons go through the default key bindings, as keys of a keyboard would.
  std::unique_ptr<TScriptedControllers> pads;
  if (!options.InputScriptPath.empty()) {
    pads = std::make_unique<TScriptedControllers>(TInputScript::Load(options.InputScriptPath),
                                                  TSettings{});
    links.Input[0] = &pads->Controller(0);
    links.Input[1] = &pads->Controller(1);
  }
  // Without a window there is no pacing, so the runner plays nothing in real time unless told
  // to: the notes can go to a system port, to a WAV file rendered in emulated time, or be printed.
  TMidiFanOut midi;
  std::unique_ptr<TMidiMessageLog> midiLog;
  std::unique_ptr<IMidiOut> midiPort;
  std::unique_ptr<IWavOutput> wav;
  if (options.MidiLog) midi.Add(*(midiLog = std::make_unique<TMidiMessageLog>(std::cout)));
  if (!options.MidiPort.empty()) midi.Add(*(midiPort = MidiDevices().OpenPort(options.MidiPort)));
  if (!options.WavPath.empty()) {
    midi.Add(*(wav = MidiDevices().OpenWav(options.WavPath, DefaultSoundFontPath())));
  }
  links.Midi = &midi;

  TEmulator emulator(links);
  emulator.SetExactSteps(options.ExactSteps);
  emulator.SetEveryFrame(options.EveryFrame);
  // Nothing goes back in a headless run: no frame's state is kept for it.
  emulator.Settings.Rewind = false;
  // A stop signal ends the run at the next frame, as the frame limit does.
  // A state saved in the frame's pump continues exactly as the run goes on from there.
  const auto saveStatesAt = [&](int frames) {
    for (const TStateSavePoint& point : options.SaveStates) {
      if (point.Frame == frames) emulator.SaveStateFile(point.Path);
    }
  };
  host.OnFrame = [&](int frames) {
    if (pads) pads->SetFrame(frames);
    if (wav) wav->AdvanceFrames(1);
    saveStatesAt(frames);
    if (StopSignal() != 0 && emulator.EmulationRunning()) emulator.PauseOrRun();
  };
  host.OnFrameLimit = [&] {
    if (emulator.EmulationRunning()) emulator.PauseOrRun();
  };
  if (StopSignal() != 0) return StopStatus(StopSignal());

  // A failed command has already freed its cartridge, so the battery file is written before the
  // error ends the run.
  // A state to load, or to save before the first frame, is handled with the cartridge started
  // paused; the run then goes on from there.
  const bool startPaused = !options.LoadStatePath.empty() ||
                           std::any_of(options.SaveStates.begin(), options.SaveStates.end(),
                                       [](const TStateSavePoint& p) { return p.Frame == 0; });
  const auto start = std::chrono::steady_clock::now();
  emulator.LoadCartridge(options.RomPath, options.Frames > 0 && !startPaused);
  host.FlushLog();
  if (!host.Errors().empty()) return FailedCommands(host.Errors());
  if (!emulator.CartridgeStarted()) return kExitNotRunnable;
  if (startPaused) {
    try {
      if (!options.LoadStatePath.empty()) emulator.LoadStateFile(options.LoadStatePath);
      saveStatesAt(0);
    } catch (...) {
      const std::exception_ptr failure = std::current_exception();
      emulator.FreeRom();
      host.FlushLog();
      return Failed(failure);
    }
    if (options.Frames > 0) emulator.PauseOrRun();
    host.FlushLog();
    if (!host.Errors().empty()) return FailedCommands(host.Errors());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  // Free first, so that the battery file is written even when the screen shot fails; freeing
  // leaves the frame buffer as it is.
  emulator.FreeRom();
  host.FlushLog();
  if (!host.Errors().empty()) {
    const int status = FailedCommands(host.Errors());
    return StopSignal() != 0 ? StopStatus(StopSignal()) : status;
  }
  if (wav) wav->Finish();
  // Stopped from outside: the battery file and the sound so far are kept, nothing more is made.
  if (StopSignal() != 0) return StopStatus(StopSignal());
  if (!options.ScreenshotPath.empty()) {
    SaveFrameBufferBmp(emulator.Frame(), options.ScreenshotPath);
  }
  if (options.Bench) {
    const double seconds = elapsed.count() > 0 ? elapsed.count() : 1e-9;
    std::printf("%.1f emulated frames per second\n", host.FramesRun() / seconds);
  }
  // The last output may meet a closed pipe only now.
  std::fflush(stdout);
  return StopSignal() != 0 ? StopStatus(StopSignal()) : 0;
}

}  // namespace
}  // namespace zarvex

int main(int argc, char** argv) {
  using namespace zarvex;
  InstallStopSignals();
  std::string error;
  const TRunnerOptions options =
      ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!error.empty()) {
    PrintError(error + " (see zarvex-run --help)");
    return kExitUsage;
  }
  if (options.Help) {
    std::fputs(RunnerUsage(), stdout);
    return 0;
  }
  try {
    if (options.ListMidiPorts) {
      for (const std::string& name : MidiDevices().ListPortNames()) {
        std::printf("%s\n", name.c_str());
      }
      return 0;
    }
    return Run(options);
  } catch (...) {
    return Failed(std::current_exception());
  }
}

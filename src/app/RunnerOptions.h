// Command line of the headless runner.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarvex {

// --save-state FRAME:FILE: the state after FRAME frames of this run is written to FILE.
struct TStateSavePoint {
  int Frame = 0;
  std::string Path;
};

struct TRunnerOptions {
  std::string RomPath;
  int Frames = 600;
  std::string ScreenshotPath;
  std::string InputScriptPath;
  std::string WavPath;
  std::string MidiPort;                     // empty: the built-in synthesizer
  std::string LoadStatePath;                // empty: start the cartridge afresh
  std::vector<TStateSavePoint> SaveStates;  // in the order given
  bool Bench = false;
  bool Quiet = false;
  bool MidiLog = false;
  bool ListMidiPorts = false;
  bool ExactSteps = false;  // step every instruction of an idle loop
  bool EveryFrame = false;  // draw every frame, not one in three
  bool Help = false;
};

// Parses the arguments after the program name; on a malformed command line, sets error. An
// error counts before --help wherever the two stand, so "--bogus --help" and "--help --bogus"
// both fail alike.
TRunnerOptions ParseRunnerOptions(const std::vector<std::string>& arguments, std::string& error);

const char* RunnerUsage();

}  // namespace zarvex

/*
 * Turns the headless runner's arguments into a TRunnerOptions and holds its help text. One pass
 * over the arguments fills the options, with small helpers that check counts and save points; what
 * depends on several options is checked after the pass, when their order no longer matters. The
 * first error is put into the caller's string and the options come back partly filled, so the
 * caller must test the string before it uses them.
 */
#include "app/RunnerOptions.h"

#include <charconv>
#include <string>
#include <utility>

#include "base/Text.h"

namespace zarvex {

// The text repeats values kept elsewhere: the default of 600 frames is TRunnerOptions::Frames, and
// the exit statuses 1, 2 and 64 are constants beside the runner's main. A change to one needs the
// same change here.
const char* RunnerUsage() {
  return R"(Usage: zarvex-run ROM [options]

Runs an iNES cartridge image without a window, printing the log console to standard output.

Options:
  --frames N            run N emulated frames (default 600), then free the cartridge; with 0
                        the cartridge is started and freed without running a frame
  --screenshot FILE     write the last frame as an 8-bit BMP file
  --input SCRIPT        press controller buttons as the script says (see below)
  --bench               print emulated frames per second on the last line
  --quiet               print only errors (and the --midi-log lines)
  --midi-log            print every MIDI message as hexadecimal bytes, one per line
  --midi-port NAME      play through the system MIDI port NAME instead of the built-in synthesizer
  --list-midi-ports     print the names of the system MIDI ports and exit
  --exact-steps         step every instruction of the cartridge's idle loops instead of
                        fast-forwarding them (same results, for comparing the two)
  --every-frame         draw every frame, not one in three (the game runs the same; the
                        screen shot is then the last frame's own picture)
  --wav FILE            render the sound with the built-in synthesizer into a 44.1 kHz WAV file
  --save-state FRAME:FILE
                        write the machine's state after FRAME frames of this run (0: before
                        the first) to FILE; may be given more than once
  --load-state FILE     start from the state in FILE, which must be of the same image
  --help                print this text

Input scripts (--input SCRIPT): one line per change, FRAME CONTROLLER BUTTON... or
FRAME CONTROLLER -. From emulated frame FRAME (counted from 0) on, controller 1 or 2 holds
exactly the buttons named (UP DOWN LEFT RIGHT A B START SELECT, separated by blanks), or nothing
for "-". Lines come in frame order; "#" starts a comment. Example lines: "120 1 START",
"130 1 -", "200 2 A RIGHT". A script is a regular file of at most 16 MiB, with lines of at most
4096 characters.

Exit status: 0 after the run, 1 when a file cannot be read or written, 2 when the image is not an
iNES image or its mapper is not supported, 64 for a malformed command line or input script,
128+N when signal N ended the run (SIGTERM, SIGINT, SIGHUP, or SIGPIPE for a closed output
pipe): the cartridge is freed first, so its battery file is written.
)";
}

namespace {

// Accepts a whole decimal number from 0 up to the largest int. from_chars skips no blanks and
// takes no plus sign, so " 5" and "+5" fail; "12x" fails because parsing stops before the end, and
// a number too large for int gives an error code. "-5" does parse and is refused only by the last
// test, with value already overwritten, so callers must not use value after false.
bool ParseCount(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && next == end && value >= 0;
}

// FRAME:FILE, split at the first colon, so that FILE may hold colons of its own.
bool ParseSavePoint(const std::string& text, TStateSavePoint& point) {
  const std::size_t colon = text.find(':');
  // Both parts are required: "60:" stops here for its empty path, while ":a" passes and then fails
  // in ParseCount on the empty number. "60:a:b" gives frame 60 and the path "a:b".
  if (colon == std::string::npos || colon + 1 == text.size()) return false;
  point.Path = text.substr(colon + 1);
  return ParseCount(text.substr(0, colon), point.Frame);
}

}  // namespace

TRunnerOptions ParseRunnerOptions(const std::vector<std::string>& arguments, std::string& error) {
  TRunnerOptions options;
  error.clear();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty value is refused like a missing one: it would silently turn the option off.
    auto value = [&](std::string& into) {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        error = argument + " needs a value";
        return false;
      }
      // Leaves i on the value, so that the loop's increment goes on to the next option. The value
      // is taken whatever it looks like: "--wav --quiet" names a file "--quiet" and does not set
      // Quiet.
      into = arguments[++i];
      return true;
    };
    std::string text;
    if (argument == "--help" || argument == "-h") {
      // Only sets the flag and lets the loop go on, so a mistake further along is still found.
      options.Help = true;
    } else if (argument == "--frames") {
      if (!value(text)) return options;
      if (!ParseCount(text, options.Frames)) {
        error = "--frames needs a whole number, not " + QuotedExcerpt(text);
        return options;
      }
    } else if (argument == "--screenshot") {
      if (!value(options.ScreenshotPath)) return options;
    } else if (argument == "--input") {
      if (!value(options.InputScriptPath)) return options;
    } else if (argument == "--wav") {
      if (!value(options.WavPath)) return options;
    } else if (argument == "--midi-port") {
      if (!value(options.MidiPort)) return options;
    } else if (argument == "--load-state") {
      if (!value(options.LoadStatePath)) return options;
    } else if (argument == "--save-state") {
      if (!value(text)) return options;
      // Made afresh for each option, so several --save-state options add up, where a repeated
      // option with a single value keeps the last one.
      TStateSavePoint point;
      if (!ParseSavePoint(text, point)) {
        error = "--save-state needs FRAME:FILE, not " + QuotedExcerpt(text);
        return options;
      }
      options.SaveStates.push_back(std::move(point));
    } else if (argument == "--bench") {
      options.Bench = true;
    } else if (argument == "--quiet") {
      options.Quiet = true;
    } else if (argument == "--midi-log") {
      options.MidiLog = true;
    } else if (argument == "--list-midi-ports") {
      options.ListMidiPorts = true;
    } else if (argument == "--exact-steps") {
      options.ExactSteps = true;
    } else if (argument == "--every-frame") {
      options.EveryFrame = true;
    } else if (argument.starts_with("-") && argument.size() > 1) {
      // A lone "-" does not come here, because of the length test, and is taken as a ROM path.
      error = "unknown option " + QuotedExcerpt(argument);
      return options;
    } else if (argument.empty()) {
      error = "the ROM path is empty";
      return options;
    } else if (options.RomPath.empty()) {
      // Empty arguments were refused above, so an empty RomPath can only mean that no ROM has been
      // seen yet.
      options.RomPath = argument;
    } else {
      error = "only one ROM can be run, not also " + QuotedExcerpt(argument, 200);
      return options;
    }
  }
  // Help and the port list run no cartridge, so they do without a ROM. The loop returns on its
  // errors, so none is overwritten here.
  if (options.RomPath.empty() && !options.Help && !options.ListMidiPorts) error = "no ROM given";
  for (const TStateSavePoint& point : options.SaveStates) {
    // Compared only now because --frames may follow --save-state. A state at the last frame is
    // allowed: with the default 600 frames, 600 passes and 601 is refused, and with --frames 0
    // only frame 0 is left. Testing error first keeps the earliest message when several points lie
    // too far out.
    if (error.empty() && point.Frame > options.Frames) {
      error = "--save-state ";
      error += std::to_string(point.Frame);
      error += ":... lies beyond the run's ";
      error += std::to_string(options.Frames);
      error += " frames";
    }
  }
  return options;
}

}  // namespace zarvex

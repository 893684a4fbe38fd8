// Requests from outside to stop: SIGTERM, SIGINT, SIGHUP, and SIGPIPE for an output pipe whose
// reader has gone. The handlers only note the signal; the program acts on it at its next frame
// or event, frees the cartridge (its battery file written) and exits with StopStatus().
#pragma once

#include <cstdint>

namespace zarvex {

// Installs the handlers; call once, early in main. A second request ends the program at once,
// for a save that hangs (see StopActionFor); SIGPIPE stays noted only, as every later write
// raises it again. SIGXFSZ is ignored from then on, so that a write past a file-size limit fails
// with EFBIG and is reported like a full disk instead of ending the program.
void InstallStopSignals();
// The first signal noted, 0 while there is none.
int StopSignal();
// The conventional exit status for a stop by that signal: 128 plus its number.
int StopStatus(int signal);
// A descriptor that becomes readable once a signal is noted, for an event loop to watch; -1
// where the platform has none (then StopSignal() must be polled).
int StopSignalDescriptor();

enum class TStopAction {
  Note,    // the first request: noted, the program goes on to free and save
  Repeat,  // the same request again, or SIGPIPE: changes nothing
  EndNow,  // a second request: the signal's own action ends the program
};

// What a TERM, INT, HUP or PIPE arriving at `now` does, when `requested` (0 while none) was the
// first TERM, INT or HUP, taken at `requestedAt` (nanoseconds of one steady clock). A sender
// such as timeout(1) signals the program and then its whole process group microseconds later,
// so the same signal again within a second is the same request; later, or another signal, it is
// a new one.
TStopAction StopActionFor(int requested, std::int64_t requestedAt, int signal, std::int64_t now);
inline constexpr std::int64_t StopRepeatWindowNs = 1'000'000'000;

}  // namespace zarvex

// Requests from outside to stop: SIGTERM, SIGINT, SIGHUP, and SIGPIPE for an output pipe whose
// reader has gone. The handlers only note the signal; the program acts on it at its next frame
// or event, frees the cartridge (its battery file written) and exits with StopStatus().
#pragma once

namespace zarvex {

// Installs the handlers; call once, early in main. A second TERM, INT or HUP ends the program at
// once, for a save that hangs; SIGPIPE stays noted only, as every later write raises it again.
void InstallStopSignals();
// The first signal noted, 0 while there is none.
int StopSignal();
// The conventional exit status for a stop by that signal: 128 plus its number.
int StopStatus(int signal);
// A descriptor that becomes readable once a signal is noted, for an event loop to watch; -1
// where the platform has none (then StopSignal() must be polled).
int StopSignalDescriptor();

}  // namespace zarvex

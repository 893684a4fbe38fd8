// The machine inside an application core, for tests and benchmarks that set up or inspect what
// no adapter may touch. The program itself never includes this.
#pragma once

#include "machine/Machine.h"
#include "shell/Emulator.h"

namespace zarvex {

struct TEmulatorTestAccess {
  static Machine& MachineOf(TEmulator& emulator) { return emulator.machine_; }
  static const TRewindHistory& HistoryOf(const TEmulator& emulator) { return emulator.history_; }
};

}  // namespace zarvex

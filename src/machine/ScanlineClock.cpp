// PLACEHOLDER: scanline clock.
#include "machine/Machine.h"

namespace zarvex {
TInterruptKind Machine::ScanlineTick() {
  LineCounter = (LineCounter + 1) % 244;
  if (LineCounter == 240) {
    PollPad();
    Host.Pump->ProcessMessages();
    if (!Host.Pump->EmulationRunning()) return ikStop;
  }
  return ikNone;
}
}  // namespace zarvex

/*
 * Copies the facts the status panel needs out of the emulator, then builds the text from that copy
 * alone, so the facts can be compared between frames.
 */
#include "shell/StatusPanel.h"

#include "shell/EmulationSpeed.h"
#include "shell/Emulator.h"

namespace zarvex {

TStatusFacts StatusFactsOf(const TEmulator& core) {
  TStatusFacts facts;
  StatusFactsOf(core, facts);
  return facts;
}

void StatusFactsOf(const TEmulator& core, TStatusFacts& into) {
  into.Started = core.CartridgeStarted();
  into.Running = core.EmulationRunning();
  into.ImageName = core.Cartridge().RomFileName;
  into.Speed = core.PacedSpeed();
  into.Rewinding = core.Rewinding();
  into.Slot = core.Settings.StateSlot;
}

std::string StatusPanelText(const TStatusFacts& facts) {
  if (!facts.Started) return {};
  // Paused wins over Rewinding; the speed is left out whenever Rewinding is set, even while
  // paused.
  std::string text = !facts.Running ? "Paused" : facts.Rewinding ? "Rewinding" : facts.ImageName;
  if (facts.Speed != NormalSpeed && !facts.Rewinding)
    text += " | Speed " + SpeedCaption(facts.Speed);
  text += " | Slot " + std::to_string(facts.Slot);
  return text;
}

}  // namespace zarvex

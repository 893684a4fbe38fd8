#include "shell/StatusPanel.h"

#include "shell/EmulationSpeed.h"
#include "shell/Emulator.h"

namespace zarvex {

TStatusFacts StatusFactsOf(const TEmulator& core) {
  TStatusFacts facts;
  facts.Started = core.CartridgeStarted();
  facts.Running = core.EmulationRunning();
  facts.ImageName = core.Cartridge().RomFileName;
  facts.Speed = core.PacedSpeed();
  facts.Rewinding = core.Rewinding();
  facts.Slot = core.Settings.StateSlot;
  return facts;
}

std::string StatusPanelText(const TStatusFacts& facts) {
  if (!facts.Started) return {};
  std::string text = !facts.Running ? "Paused" : facts.Rewinding ? "Rewinding" : facts.ImageName;
  if (facts.Speed != NormalSpeed && !facts.Rewinding)
    text += " | Speed " + SpeedCaption(facts.Speed);
  text += " | Slot " + std::to_string(facts.Slot);
  return text;
}

}  // namespace zarvex

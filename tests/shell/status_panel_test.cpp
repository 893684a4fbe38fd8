// The status bar panel's text for each state of the emulation, and the facts a core gives it.
#include <gtest/gtest.h>

#include "shell/EmulationSpeed.h"
#include "shell/Emulator.h"
#include "shell/StatusPanel.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

TEST(StatusPanelText, SaysWhatTheEmulationIsDoing) {
  struct TCase {
    TStatusFacts facts;
    const char* text;
  };
  // The text is empty when the first flag is false, whatever the other facts hold, as the row with
  // gone.nes at speed 200 shows. A false second flag puts "Paused" in place of the image name, a
  // true fifth one "Rewinding". Speed 100 leaves out the speed part.
  const TCase cases[] = {
      {{false, false, "", 100, false, 0}, ""},
      {{false, true, "gone.nes", 200, false, 4}, ""},
      {{true, true, "Castle.nes", 100, false, 0}, "Castle.nes | Slot 0"},
      {{true, false, "Castle.nes", 100, false, 3}, "Paused | Slot 3"},
      {{true, true, "Castle.nes", 200, false, 9}, "Castle.nes | Speed 200 % | Slot 9"},
      {{true, true, "Castle.nes", 25, false, 1}, "Castle.nes | Speed 25 % | Slot 1"},
      {{true, true, "Castle.nes", UnlimitedSpeed, false, 2},
       "Castle.nes | Speed Unlimited | Slot 2"},
      {{true, false, "Castle.nes", 50, false, 5}, "Paused | Speed 50 % | Slot 5"},
      {{true, true, "Castle.nes", 100, true, 6}, "Rewinding | Slot 6"},
  };
  for (const TCase& c : cases) EXPECT_EQ(StatusPanelText(c.facts), c.text) << c.text;
}

TEST(StatusPanelText, TakesItsFactsFromTheCore) {
  test::TEmulatorRig rig;
  TEmulator& core = rig.emulator;
  EXPECT_EQ(StatusPanelText(StatusFactsOf(core)), "");
  core.Settings.StateSlot = 7;
  // The false loads the cartridge without running it, which is why the text below starts with
  // "Paused".
  core.LoadCartridge(test::TestRom("runner_pads"), false);
  core.SetSpeed(400);
  EXPECT_EQ(StatusPanelText(StatusFactsOf(core)), "Paused | Speed 400 % | Slot 7");
  // The paused text leaves the image name out, so the name is checked in the facts themselves.
  EXPECT_EQ(StatusFactsOf(core).ImageName, "runner_pads.nes");
  core.FreeRom();
  // Nothing here resets the slot or the speed; freeing the cartridge alone must empty the text.
  EXPECT_EQ(StatusPanelText(StatusFactsOf(core)), "");
}

}  // namespace
}  // namespace zarvex

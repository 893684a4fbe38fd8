// End to end: our melody cartridge runs on the machine, and its period-register writes come out
// as the expected MIDI messages and, rendered offline, as the expected pitches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/HeadlessHost.h"
#include "machine/Machine.h"
#include "platform/midi/WavRenderer.h"
#include "shell/Emulator.h"
#include "sound/MelodyExpectations.h"
#include "sound/MidiFanOut.h"
#include "sound/SoundFontPath.h"
#include "sound/SoundTestSupport.h"
#include "support/TempDir.h"

namespace zarvex::test {
namespace {

void RunMelody(IMidiOut& midi, std::function<void()> onFrame = {}) {
  test::TEmulatorRig rig;
  Machine& machine = rig.machine;
  TEmulator& session = rig.emulator;
  THeadlessHost host(kRunFrames, true);
  host.OnFrameLimit = [&] {
    if (session.EmulationRunning()) session.PauseOrRun();
  };
  host.OnFrame = [&onFrame](int) {
    if (onFrame) onFrame();
  };
  machine.Host.Pump = &host;
  machine.Sound.Midi = &midi;
  session.LoadCartridge(TestRom("sound_melody"));
  ASSERT_TRUE(session.CartridgeStarted());
  session.FreeRom();
}

TEST(SoundMelodyTest, CartridgeSendsReleaseAndNoteForEachPeriodWrite) {
  TMidiEventLog midi;
  RunMelody(midi);

  std::vector<std::string> expected = {"open"};
  for (const std::string& message : MelodyMessages()) expected.push_back(message);
  expected.push_back("close");
  EXPECT_EQ(midi.Events, expected);
}

TEST(SoundMelodyTest, RenderedRunHasEachNotesPitchInItsSpan) {
  const std::string soundFont = DefaultSoundFontPath();
  if (soundFont.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  TTempDir dir;
  {
    TWavRenderer renderer("melody.wav", soundFont);
    RunMelody(renderer, [&renderer] { renderer.AdvanceFrames(1); });
    renderer.Finish();
    EXPECT_EQ(renderer.FramesRendered(), kRunFrames);
  }

  ExpectMelodyPitches("melody.wav");
}

}  // namespace
}  // namespace zarvex::test

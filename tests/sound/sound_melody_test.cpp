// End to end: our melody cartridge runs on the machine, and its period-register writes come out
// as the expected MIDI messages and, rendered offline, as the expected pitches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cartridge/CartridgeSession.h"
#include "machine/Machine.h"
#include "sound/MelodyExpectations.h"
#include "sound/MidiFanOut.h"
#include "sound/SoundFontPath.h"
#include "sound/SoundTestSupport.h"
#include "sound/WavRenderer.h"
#include "support/TempDir.h"

namespace zarvex::test {
namespace {

// Runs the machine for a number of frames, handing each frame to a callback first.
class TFramePump final : public IMessagePump {
 public:
  TFramePump(TCartridgeSession& session, int frames) : session_(session), framesLeft_(frames) {}
  void ProcessMessages() override {
    if (OnFrame) OnFrame();
    if (--framesLeft_ == 0) session_.PauseCommand();
  }
  bool EmulationRunning() const override { return session_.EmulationRunning(); }
  std::function<void()> OnFrame;

 private:
  TCartridgeSession& session_;
  int framesLeft_;
};

void RunMelody(IMidiOut& midi, std::function<void()> onFrame = {}) {
  Machine machine;
  TCartridgeSession session(machine);
  TFramePump pump(session, kRunFrames);
  pump.OnFrame = std::move(onFrame);
  machine.Host.Pump = &pump;
  machine.Host.Midi = &midi;
  session.LoadCartridge(TestRom("sound_melody"));
  ASSERT_TRUE(session.CartridgeStarted());
  session.FreeRomCommand();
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

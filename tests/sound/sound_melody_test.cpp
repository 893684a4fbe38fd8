// End to end: our melody cartridge runs on the machine, and its period-register writes come out
// as the expected MIDI messages and, rendered offline, as the expected pitches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cartridge/CartridgeSession.h"
#include "machine/Machine.h"
#include "sound/MidiFanOut.h"
#include "sound/SoundFontPath.h"
#include "sound/SoundTestSupport.h"
#include "sound/WavRenderer.h"
#include "support/TempDir.h"

namespace zarvex::test {
namespace {

constexpr int kNoteFrames = 30;  // NOTE_FRAMES in sound_melody.s
const std::vector<int> kMelodyKeys = {60, 62, 65, 67, 69, 72};
constexpr int kRunFrames = 200;  // the six notes, the last release, and some idling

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
  // Per note: $4003 with the old period bits and length 0 releases the sounding key; $4002
  // sounds the new low byte with the old high bits, silently; $4003 then sounds the new note.
  // Before the first note the period is 0 and then 1: keys 232 and 255, sent as 124 and 123.
  const std::vector<const char*> noteOns = {"90 7C 00", "90 7B 00", "90 3C 40",  // C4, period 513
                                            "90 3C 00", "90 3E 00", "90 3E 40",  // D4, period 512
                                            "90 3E 00", "90 01 00", "90 41 40",  // F4, period 509
                                            "90 41 00", "90 43 00", "90 43 40",  // G4, period 351
                                            "90 43 00", "90 78 00", "90 45 40",  // A4, period 175
                                            "90 45 00", "90 48 00", "90 48 40",  // C5, period 125
                                            "90 48 00"};                         // the last release
  for (const char* noteOn : noteOns) {
    expected.push_back("C0 49");
    expected.push_back(noteOn);
  }
  for (const char* allNotesOff : {"B0 7B 00", "B1 7B 00", "B2 7B 00", "B3 7B 00"}) {
    expected.push_back(allNotesOff);
  }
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

  const TWavContents wav = ReadWav("melody.wav");
  const double samplesPerFrame = wav.SampleRate / TWavRenderer::FramesPerSecond;
  for (std::size_t note = 0; note < kMelodyKeys.size(); ++note) {
    // Note n starts in frame 30n; measure late in its span, past the previous note's release.
    const double start = (static_cast<double>(note) * kNoteFrames + 22) * samplesPerFrame;
    const double measured =
        MeasureFundamental(wav.Mono, static_cast<std::size_t>(start), 2048, wav.SampleRate);
    const double expected = MidiKeyFrequency(kMelodyKeys[note]);
    EXPECT_NEAR(SemitonesBetween(measured, expected), 0.0, 0.25)
        << "note " << note << ": measured " << measured << " Hz, expected " << expected;
  }
}

}  // namespace
}  // namespace zarvex::test

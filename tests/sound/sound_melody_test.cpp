// End to end: our melody cartridge runs on the machine, and its period-register writes come out
// as the expected MIDI messages and, rendered offline, as the expected pitches; around a
// fast-forward the stream falls silent and goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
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

// The melody's MIDI stream with the fast-forward held from frame `from` to frame `to`. Each
// frame's pump notes how many messages have come so far.
struct TRecordedRun {
  std::vector<std::string> events;
  std::vector<std::size_t> countAtFrame;  // messages before the pump of frame f
};

using test::TCallbackPump;

TRecordedRun RunMelodyFastForwarding(int from, int to) {
  TMidiEventLog midi;
  TCallbackPump pump;
  TRethrowingErrors errors;
  TEmulatorHost host;
  host.Midi = &midi;
  host.Pump = &pump;
  host.Errors = &errors;
  TEmulator session(host);
  TRecordedRun run;
  run.countAtFrame.push_back(0);
  pump.OnFrame = [&](int frame) {
    run.countAtFrame.push_back(midi.Events.size());
    if (frame == from) session.HoldFastForward(true);
    if (frame == to) session.HoldFastForward(false);
    if (frame == kRunFrames) session.PauseOrRun();
  };
  session.LoadCartridge(TestRom("sound_melody"));
  EXPECT_EQ(pump.Frames, kRunFrames);
  session.FreeRom();
  run.events = midi.Events;
  return run;
}

// The held note of channel 0 as the uninterrupted stream leaves it before message `end`: its
// last note-on, when that one sounds.
std::vector<std::string> HeldNoteOfTheStream(const std::vector<std::string>& events,
                                             std::size_t end) {
  for (std::size_t i = end; i-- > 0;) {
    if (events[i].rfind("90 ", 0) != 0) continue;
    if (events[i].substr(6) == "00") return {};
    return {"C0 49", events[i]};
  }
  return {};
}

// While fast-forwarding nothing sounds: All Notes Off as it starts, then silence; as it ends the
// held note sounds again, and from there the stream is the uninterrupted run's.
TEST(EmulatorSpeed, FastForwardSilencesTheSoundAndResoundsTheHeldNotes) {
  const TRecordedRun plain = RunMelodyFastForwarding(-1, -1);
  {
    std::vector<std::string> expected = {"open"};
    for (const std::string& message : MelodyMessages()) expected.push_back(message);
    expected.push_back("close");
    ASSERT_EQ(plain.events, expected) << "the uninterrupted run";
  }
  struct Case {
    int from, to;
    bool resounds;
  };
  const Case cases[] = {
      {10, 50, true},     // across a change of note, let go while the second sounds
      {35, 40, true},     // within one note
      {64, 65, true},     // one frame
      {20, 100, true},    // across three notes
      {150, 190, false},  // past the last release: nothing to sound again
      {185, 195, false},  // after the end of the tune
  };
  const std::vector<std::string> allNotesOff = {"B0 7B 00", "B1 7B 00", "B2 7B 00", "B3 7B 00"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    const TRecordedRun fast = RunMelodyFastForwarding(c.from, c.to);
    const std::size_t start = plain.countAtFrame[static_cast<std::size_t>(c.from)];
    const std::size_t end = plain.countAtFrame[static_cast<std::size_t>(c.to)];
    std::vector<std::string> expected(plain.events.begin(),
                                      plain.events.begin() + static_cast<std::ptrdiff_t>(start));
    expected.insert(expected.end(), allNotesOff.begin(), allNotesOff.end());
    const std::vector<std::string> resound = HeldNoteOfTheStream(plain.events, end);
    EXPECT_EQ(!resound.empty(), c.resounds);
    expected.insert(expected.end(), resound.begin(), resound.end());
    expected.insert(expected.end(), plain.events.begin() + static_cast<std::ptrdiff_t>(end),
                    plain.events.end());
    EXPECT_EQ(fast.events, expected);
  }
}

// Paused in the middle of a note and stepped frame by frame across the next one, the melody
// sends what it sends uninterrupted, each message in its own frame: an advanced frame sounds as
// any frame does.
TEST(EmulatorSpeed, AdvancedFramesSoundAsRunningOnes) {
  const TRecordedRun plain = RunMelodyFastForwarding(-1, -1);
  struct Case {
    int pauseAt, advances;
  };
  const Case cases[] = {{28, 5}, {50, 20}, {1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pauseAt) + ", " + std::to_string(c.advances) + " advances");
    TMidiEventLog midi;
    TCallbackPump pump;
    TRethrowingErrors errors;
    TEmulatorHost host;
    host.Midi = &midi;
    host.Pump = &pump;
    host.Errors = &errors;
    TEmulator session(host);
    std::vector<std::size_t> countAtFrame = {0};
    pump.OnFrame = [&](int frame) {
      countAtFrame.push_back(midi.Events.size());
      if (frame == c.pauseAt || frame == kRunFrames) session.PauseOrRun();
    };
    session.LoadCartridge(TestRom("sound_melody"));
    for (int advance = 0; advance < c.advances; ++advance) session.AdvanceFrame();
    EXPECT_EQ(pump.Frames, c.pauseAt + c.advances);
    session.PauseOrRun();
    EXPECT_EQ(pump.Frames, kRunFrames);
    session.FreeRom();
    EXPECT_EQ(midi.Events, plain.events);
    EXPECT_EQ(countAtFrame, plain.countAtFrame) << "each message in its frame";
  }
}

}  // namespace
}  // namespace zarvex::test

// Rewinding: held in a frame's message pump it goes back one recorded frame per frame, showing
// each; let go, the run goes on exactly as the uninterrupted run from the frame shown (frames,
// MIDI after the point, RAM), on every cartridge of our own and the public ones beside the
// project, with the idle-loop fast-forward on and off, also over frames advanced one by one. The
// history keeps the newest frames within its cap, and records nothing when off or after a jump of
// the game's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"
#include "shell/RewindHistory.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kRewindFrame = 130;  // Backspace goes down in this frame's pump
constexpr std::uint64_t kFramesAfter = 40;   // played on after the release

// Buttons that change with the machine's own frame count, so a run from an earlier frame sees
// what the first run saw there.
class TScheduledInput final : public IInputDevice {
 public:
  explicit TScheduledInput(const Machine& machine) : machine_(machine) {}
  void Poll() override {}
  TInputStates States() const override {
    static const TInputStates kHeld[] = {0x00, 0x80, 0x10, 0x90, 0x01, 0x00, 0x48, 0x40};
    return kHeld[(machine_.FrameCount / 11) % std::size(kHeld)];
  }

 private:
  const Machine& machine_;
};

// An emulator on its own copy of the image, its pump and pictures through the core, as the
// window has them. OnPump runs in every pump, also in those of the rewind; the run stops in the
// first pump at StopAt or later that is no rewind's.
class TSession final : public IFramePresenter, public IMessagePump {
 public:
  TSession(const fs::path& rom, bool exactSteps, bool everyFrame = false)
      : emulator_(Links()), machine_(TEmulatorTestAccess::MachineOf(emulator_)), input_(machine_) {
    machine_.Pads.Input[0] = &input_;
    emulator_.SetExactSteps(exactSteps);
    emulator_.SetEveryFrame(everyFrame);
    const fs::path copy = folder_.Path() / rom.filename();
    fs::copy_file(rom, copy);
    emulator_.LoadCartridge(copy.string(), false);
  }

  void PresentFrame(const TFrameBuffer& frame) override { Frames.push_back(frame); }
  void ProcessMessages() override {
    if (OnPump) OnPump();
    if (!emulator_.Rewinding() && machine_.FrameCount >= StopAt && emulator_.EmulationRunning())
      emulator_.PauseOrRun();
  }
  void RunUntil(std::uint64_t frame) {
    StopAt = frame;
    if (machine_.FrameCount < frame) emulator_.PauseOrRun();
  }

  TEmulator& Emulator() { return emulator_; }
  Machine& State() { return machine_; }
  TBytes WorkRam() const { return {std::begin(machine_.WorkRam), std::end(machine_.WorkRam)}; }
  TBytes BatteryRam() const {
    return {std::begin(machine_.BatteryRam), std::end(machine_.BatteryRam)};
  }

  std::vector<TFrameBuffer> Frames;
  test::TRecordingMidi Midi;
  std::function<void()> OnPump;
  std::uint64_t StopAt = 0;

 private:
  TEmulatorHost Links() {
    TEmulatorHost host;
    host.Log = &log_;
    host.Midi = &Midi;
    host.Errors = &errors_;
    host.Pump = this;
    host.Frames = this;
    return host;
  }

  const test::TTempDir folder_;
  test::TLogRecorder log_;
  test::TRethrowingErrors errors_;
  TEmulator emulator_;
  Machine& machine_;
  TScheduledInput input_;
};

template <class T>
std::vector<T> From(const std::vector<T>& items, std::size_t first) {
  return {items.begin() + static_cast<std::ptrdiff_t>(std::min(first, items.size())), items.end()};
}

// Both runs first do Before (if any), which leaves them paused; then they run on, the rewound one
// holding Backspace from frame From for Back frames.
struct TRewindRun {
  fs::path Rom;
  bool ExactSteps = false;
  bool EveryFrame = false;
  std::uint64_t From = kRewindFrame;
  std::uint64_t Back = 1;
  std::function<void(TSession&)> Before;
};

void ExpectTheRunFromTheFrameShown(const TRewindRun& run) {
  const std::uint64_t point = run.From - run.Back;
  const std::uint64_t end = point + kFramesAfter;

  // The uninterrupted run, its state taken in the pump of the frame the rewind goes back to.
  TSession reference(run.Rom, run.ExactSteps, run.EveryFrame);
  ASSERT_TRUE(reference.Emulator().CartridgeStarted());
  TBytes state;
  TFrameBuffer picture;
  std::size_t framesAt = 0;
  std::size_t messagesAt = 0;
  reference.OnPump = [&] {
    if (reference.State().FrameCount != point) return;
    state = reference.Emulator().SaveState();
    picture = reference.Emulator().Frame();
    framesAt = reference.Frames.size();
    messagesAt = reference.Midi.Messages.size();
  };
  if (run.Before) run.Before(reference);
  reference.RunUntil(end);
  ASSERT_FALSE(state.empty());
  // After the release the notes sound as after a load of that state.
  TSession loaded(run.Rom, run.ExactSteps, run.EveryFrame);
  loaded.Emulator().LoadState(state);
  std::vector<std::uint32_t> expectedMidi = loaded.Midi.Messages;
  const std::vector<std::uint32_t> after = From(reference.Midi.Messages, messagesAt);
  expectedMidi.insert(expectedMidi.end(), after.begin(), after.end());

  TSession rewound(run.Rom, run.ExactSteps, run.EveryFrame);
  std::uint64_t stepsLeft = run.Back;
  std::size_t framesAtRelease = 0;
  std::size_t messagesAtRelease = 0;
  std::vector<std::uint64_t> shown;
  bool released = false;
  rewound.OnPump = [&] {
    TEmulator& emulator = rewound.Emulator();
    if (emulator.Rewinding()) {
      shown.push_back(rewound.State().FrameCount);
      if (--stepsLeft > 0) return;
      framesAtRelease = rewound.Frames.size();
      EXPECT_TRUE(emulator.Frame().Pixels == picture.Pixels) << "the picture shown at the release";
      EXPECT_EQ(rewound.Midi.Messages.size(), messagesAtRelease) << "silent while rewinding";
      messagesAtRelease = rewound.Midi.Messages.size();
      emulator.HoldRewind(false);
      released = true;
      rewound.StopAt = end;
    } else if (!released && rewound.State().FrameCount == run.From) {
      emulator.HoldRewind(true);
      ASSERT_TRUE(emulator.Rewinding());
      messagesAtRelease = rewound.Midi.Messages.size();
    }
  };
  if (run.Before) run.Before(rewound);
  rewound.StopAt = ~std::uint64_t{0};
  rewound.Emulator().PauseOrRun();
  ASSERT_TRUE(released);
  std::vector<std::uint64_t> expectedShown;
  for (std::uint64_t frame = run.From - 1; frame >= point && frame > 0; --frame)
    expectedShown.push_back(frame);
  EXPECT_EQ(shown, expectedShown) << "one frame back per frame, each presented";

  ASSERT_EQ(rewound.State().FrameCount, end);
  const std::vector<TFrameBuffer> frames = From(rewound.Frames, framesAtRelease);
  const std::vector<TFrameBuffer> expectedFrames = From(reference.Frames, framesAt);
  ASSERT_EQ(frames.size(), expectedFrames.size());
  for (std::size_t k = 0; k < frames.size(); ++k)
    ASSERT_TRUE(frames[k].Pixels == expectedFrames[k].Pixels) << "frame " << k;
  EXPECT_EQ(From(rewound.Midi.Messages, messagesAtRelease), expectedMidi)
      << "MIDI from the release on";
  EXPECT_EQ(rewound.WorkRam(), reference.WorkRam());
  EXPECT_EQ(rewound.BatteryRam(), reference.BatteryRam());
  EXPECT_TRUE(rewound.Emulator().SaveState() == reference.Emulator().SaveState());
}

struct TRewindCase {
  fs::path Rom;
  std::uint64_t Back;
  bool ExactSteps;
};

void PrintTo(const TRewindCase& c, std::ostream* out) {
  *out << c.Rom.stem().string() << " back " << c.Back
       << (c.ExactSteps ? " stepped" : " fast-forwarded");
}

// Going back 1, 2 and 45 frames meets each place of a frame in the one-in-three frame skip, so
// each way a picture comes back (kept in the history or drawn again); 129 goes to the history's
// first frames, whose pictures the history keeps.
class RewindExactness : public testing::TestWithParam<TRewindCase> {};

TEST_P(RewindExactness, PlayingOnAfterTheReleaseIsTheRunFromTheFrameShown) {
  const TRewindCase& c = GetParam();
  ExpectTheRunFromTheFrameShown({.Rom = c.Rom,
                                 .ExactSteps = c.ExactSteps,
                                 .EveryFrame = false,
                                 .Back = c.Back,
                                 .Before = nullptr});
}

std::vector<TRewindCase> RewindCases(const fs::path& folder) {
  std::vector<TRewindCase> cases;
  for (const fs::path& rom : test::CartridgesIn(folder)) {
    for (const std::uint64_t back :
         {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{45}, kRewindFrame - 1}) {
      for (const bool exact : {false, true}) cases.push_back({rom, back, exact});
    }
  }
  return cases;
}

std::string RewindCaseName(const testing::TestParamInfo<TRewindCase>& info) {
  return test::TestNameOf(info.param.Rom) + "_back" + std::to_string(info.param.Back) +
         (info.param.ExactSteps ? "_stepped" : "_fast");
}

INSTANTIATE_TEST_SUITE_P(OwnCartridges, RewindExactness,
                         testing::ValuesIn(RewindCases(ZARVEX_TEST_ROM_DIR)), RewindCaseName);

// The public cartridges beside the project, when they are there: scrolls, sprites and mid-frame
// changes of many kinds that a picture drawn again must meet.
INSTANTIATE_TEST_SUITE_P(PublicCartridges, RewindExactness,
                         testing::ValuesIn(RewindCases(ZARVEX_PUBLIC_ROM_DIR)), RewindCaseName);

// Frames advanced one by one draw pictures the frame skip would not, which the history cannot draw
// again: going back to the last advanced frame (62) and to the undrawn frames after it that still
// show its picture, the game goes on as it did. (From an earlier frame the first run advanced a
// frame more than the rewound one does.)
TEST(RewindExactnessOverAdvancedFrames, PlayingOnIsTheRunFromTheFrameShown) {
  const auto pauseAndAdvance = [](TSession& session) {
    session.RunUntil(60);
    session.Emulator().AdvanceFrame();
    session.Emulator().AdvanceFrame();
  };
  for (const char* rom : {"ppu_picture", "zarvex-demo"}) {
    for (const std::uint64_t back : {34, 35, 36, 37, 38}) {
      SCOPED_TRACE(std::string(rom) + " back " + std::to_string(back));
      ExpectTheRunFromTheFrameShown({.Rom = test::TestRom(rom),
                                     .ExactSteps = false,
                                     .From = 100,
                                     .Back = back,
                                     .Before = pauseAndAdvance});
      if (HasFatalFailure()) return;
    }
  }
}

// Every frame drawn, each frame gone back to draws its own picture again.
TEST(RewindExactnessWithEveryFrameDrawn, PlayingOnIsTheRunFromTheFrameShown) {
  for (const char* rom : {"ppu_picture", "zarvex-demo", "mmc1_banks"}) {
    for (const std::uint64_t back : {1, 2, 3, 45}) {
      SCOPED_TRACE(std::string(rom) + " back " + std::to_string(back));
      ExpectTheRunFromTheFrameShown({.Rom = test::TestRom(rom),
                                     .ExactSteps = false,
                                     .EveryFrame = true,
                                     .From = kRewindFrame,
                                     .Back = back,
                                     .Before = nullptr});
      if (HasFatalFailure()) return;
    }
  }
}

// What forgets the history: it holds no frame to go back to afterwards.
TEST(RewindHistory, IsForgottenWhenTheGameTimeJumpsOrRecordingIsOff) {
  struct Case {
    const char* title;
    std::function<void(TSession&)> action;
  };
  const Case cases[] = {
      {"recording switched off",
       [](TSession& s) {
         s.Emulator().Settings.Rewind = false;
         s.RunUntil(40);
       }},
      {"a state loaded", [](TSession& s) { s.Emulator().LoadState(s.Emulator().SaveState()); }},
      {"a reset",
       [](TSession& s) {
         s.StopAt = 0;  // the run after the reset stops in its first frame
         s.Emulator().Reset();
       }},
      {"the cartridge freed", [](TSession& s) { s.Emulator().FreeRom(); }},
      {"every frame drawn from now", [](TSession& s) { s.Emulator().SetEveryFrame(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TSession session(test::TestRom("sound_melody"), false);
    session.RunUntil(30);
    ASSERT_GT(session.Emulator().RewindFrames(), 20u);
    c.action(session);
    EXPECT_EQ(session.Emulator().RewindFrames(), 0u);
    // With nothing to go back to, a press does nothing.
    session.Emulator().HoldRewind(true);
    EXPECT_FALSE(session.Emulator().Rewinding());
  }
}

}  // namespace
}  // namespace zarvex

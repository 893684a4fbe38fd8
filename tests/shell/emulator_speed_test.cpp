// The core's speeds, fast-forward and frame advance: stepping through the speeds, the pace while
// fast-forwarding, the pictures of an unlimited speed, and pauses and advanced frames that leave
// the machine's course as it was. The sound around a fast-forward: tests/sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "shell/EmulationSpeed.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

using test::TCallbackPump;

class TCountingPresenter final : public IFramePresenter {
 public:
  void PresentFrame(const TFrameBuffer&) override { ++Presented; }
  int Presented = 0;
};

// A core as the window holds it, in a temporary current directory for battery files: its pump,
// presenter counted, and paced when given a clock.
struct TSpeedRig {
  explicit TSpeedRig(IClock* clock = nullptr) : emulator(Links(*this, clock)) {}
  static TEmulatorHost Links(TSpeedRig& rig, IClock* clock) {
    TEmulatorHost host;
    host.Pump = &rig.pump;
    host.Frames = &rig.presenter;
    host.Errors = &rig.errors;
    host.Clock = clock;
    return host;
  }
  Machine& machine() { return TEmulatorTestAccess::MachineOf(emulator); }

  test::TTempDir dir;
  TCallbackPump pump;
  TCountingPresenter presenter;
  test::TRethrowingErrors errors;
  TEmulator emulator;
};

TEST(EmulatorSpeed, StepsThroughTheSpeedsAndStopsAtTheEnds) {
  struct Case {
    std::int32_t from;
    int steps;
    std::int32_t to;
  };
  const Case cases[] = {{100, 1, 200},
                        {100, -1, 50},
                        {25, -1, 25},
                        {400, 1, UnlimitedSpeed},
                        {UnlimitedSpeed, 1, UnlimitedSpeed},
                        {UnlimitedSpeed, -1, 400},
                        {50, 3, 400},
                        {200, -9, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.steps));
    TSpeedRig rig;
    rig.emulator.SetSpeed(c.from);
    rig.emulator.StepSpeed(c.steps);
    EXPECT_EQ(rig.emulator.Speed(), c.to);
    EXPECT_EQ(rig.emulator.PacedSpeed(), c.to);
  }
  TSpeedRig rig;
  EXPECT_EQ(rig.emulator.Speed(), NormalSpeed) << "at start";
  for (const std::int32_t notASpeed : {-25, 1, 99, 300, 1000}) {
    rig.emulator.SetSpeed(notASpeed);
    EXPECT_EQ(rig.emulator.Speed(), NormalSpeed) << notASpeed;
  }
  EXPECT_EQ(SpeedCaption(25), "25 %");
  EXPECT_EQ(SpeedCaption(UnlimitedSpeed), "Unlimited");
}

// Held, the fast-forward speed paces the frames; let go, the chosen one again.
TEST(EmulatorSpeed, FastForwardPacesAtItsSettingWhileHeld) {
  struct Case {
    std::int32_t chosen;
    std::int32_t setting;
    std::int32_t whileHeld;
  };
  const Case cases[] = {{NormalSpeed, DefaultFastForwardSpeed, 400},
                        {25, UnlimitedSpeed, UnlimitedSpeed},
                        {UnlimitedSpeed, 200, 200},
                        {50, 333, DefaultFastForwardSpeed}};  // no speed: the default
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    TSpeedRig rig;
    rig.emulator.SetSpeed(c.chosen);
    rig.emulator.Settings.FastForwardSpeed = c.setting;
    rig.emulator.HoldFastForward(true);
    EXPECT_TRUE(rig.emulator.FastForwarding());
    EXPECT_EQ(rig.emulator.PacedSpeed(), c.whileHeld);
    EXPECT_EQ(rig.emulator.Speed(), c.chosen);
    rig.emulator.HoldFastForward(false);
    EXPECT_EQ(rig.emulator.PacedSpeed(), c.chosen);
  }
}

// What decides the machine's course, and its picture.
struct TMachineSnapshot;
void PrintTo(const TMachineSnapshot& snapshot, std::ostream* out);
struct TMachineSnapshot {
  std::vector<std::uint8_t> workRam, batteryRam, pixels;
  std::uint8_t a, x, y, s, p;
  std::uint16_t pc;
  std::int32_t frameSkip, line;
  bool operator==(const TMachineSnapshot&) const = default;
};

// The registers, and the rows of the picture and the pages of RAM by a sum, so that a difference
// shows where it is.
void PrintTo(const TMachineSnapshot& snapshot, std::ostream* out) {
  *out << "A " << int{snapshot.a} << " X " << int{snapshot.x} << " Y " << int{snapshot.y} << " S "
       << int{snapshot.s} << " P " << int{snapshot.p} << " PC " << snapshot.pc << " skip "
       << snapshot.frameSkip << " line " << snapshot.line << "\nwork RAM pages";
  const auto sums = [out](const std::vector<std::uint8_t>& bytes, std::size_t size) {
    for (std::size_t at = 0; at < bytes.size(); at += size) {
      unsigned sum = 0;
      for (std::size_t i = at; i < at + size && i < bytes.size(); ++i) sum = sum * 31 + bytes[i];
      *out << ' ' << sum % 1000;
    }
  };
  sums(snapshot.workRam, 256);
  *out << "\nbattery RAM pages";
  sums(snapshot.batteryRam, 256);
  *out << "\npicture rows";
  sums(snapshot.pixels, FrameWidth);
}

TMachineSnapshot SnapshotOf(Machine& m) {
  TMachineSnapshot snapshot;
  snapshot.workRam.assign(std::begin(m.WorkRam), std::end(m.WorkRam));
  snapshot.batteryRam.assign(std::begin(m.BatteryRam), std::end(m.BatteryRam));
  // The presented rows: sprites blend into the row under the picture, which no drawing clears,
  // so an extra drawn frame can leave a trace there.
  snapshot.pixels.assign(m.FrameBuffer.Pixels.begin(),
                         m.FrameBuffer.Pixels.begin() + (FrameHeight - 1) * FrameWidth);
  snapshot.a = m.Cpu.A;
  snapshot.x = m.Cpu.X;
  snapshot.y = m.Cpu.Y;
  snapshot.s = m.Cpu.S;
  snapshot.p = m.Cpu.P;
  snapshot.pc = m.Cpu.PC;
  snapshot.frameSkip = m.FrameSkip;
  snapshot.line = m.LineCounter;
  return snapshot;
}

// A pause at frame `pauseAt` (none for -1), `advances` frame advances, then Run until `frames`
// frames have run in all. Every advanced frame is shown at once.
TMachineSnapshot RunWithAdvances(const std::string& rom, int frames, int pauseAt, int advances,
                                 IClock* clock = nullptr) {
  TSpeedRig rig(clock);
  rig.emulator.SetSpeed(UnlimitedSpeed);
  rig.pump.OnFrame = [&](int frame) {
    if (frame == pauseAt || frame == frames) rig.emulator.PauseOrRun();
  };
  rig.emulator.LoadCartridge(rom);
  if (pauseAt >= 0) {
    EXPECT_EQ(rig.pump.Frames, pauseAt);
    for (int advance = 1; advance <= advances; ++advance) {
      const int presentedBefore = rig.presenter.Presented;
      rig.emulator.AdvanceFrame();
      EXPECT_EQ(rig.pump.Frames, pauseAt + advance) << "exactly one frame";
      EXPECT_FALSE(rig.emulator.EmulationRunning()) << "paused again";
      EXPECT_EQ(rig.presenter.Presented, presentedBefore + 1) << "and shown";
    }
    rig.emulator.PauseOrRun();
  }
  EXPECT_EQ(rig.pump.Frames, frames);
  TMachineSnapshot snapshot = SnapshotOf(rig.machine());
  rig.emulator.FreeRom();
  return snapshot;
}

// Pausing and stepping frame by frame changes nothing the program does: the interrupt each stop
// stood in for is taken when the run goes on, and the frame skip goes on as it would have.
TEST(EmulatorSpeed, PausesAndAdvancedFramesLeaveTheRunAsItWas) {
  struct Case {
    const char* rom;
    int pauseAt, advances;
  };
  const std::string demo = std::string(ZARVEX_TEST_ROM_DIR) + "/zarvex-demo.nes";
  const Case cases[] = {
      {"pad_ports", 5, 0},     {"pad_ports", 5, 1}, {"pad_ports", 6, 2}, {"pad_ports", 7, 7},
      {"sound_melody", 28, 4}, {"ppu_busy", 3, 5},  {"ppu_busy", 20, 3}, {"idle_loops", 10, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rom) + " paused at " + std::to_string(c.pauseAt) + ", " +
                 std::to_string(c.advances) + " advances");
    const std::string rom = test::TestRom(c.rom);
    const TMachineSnapshot plain = RunWithAdvances(rom, 40, -1, 0);
    EXPECT_EQ(RunWithAdvances(rom, 40, c.pauseAt, c.advances), plain);
  }
  if (std::filesystem::exists(demo)) {
    test::TFakeClock paced;
    const TMachineSnapshot plain = RunWithAdvances(demo, 60, -1, 0, &paced);
    EXPECT_EQ(RunWithAdvances(demo, 60, 20, 8, &paced), plain) << "the demo, paced";
  }
}

// Unlimited, at most 60 pictures a second are shown; an advanced frame always is.
TEST(EmulatorSpeed, UnlimitedShowsFewerPicturesButEveryAdvancedFrame) {
  test::TFakeClock clock;
  TSpeedRig rig(&clock);
  rig.emulator.SetSpeed(UnlimitedSpeed);
  rig.pump.OnFrame = [&](int frame) {
    if (frame == 300) rig.emulator.PauseOrRun();
  };
  rig.emulator.LoadCartridge(test::TestRom("pad_ports"));
  EXPECT_EQ(rig.pump.Frames, 300);
  EXPECT_EQ(rig.presenter.Presented, 1) << "no time passed: one picture";
  for (int advance = 1; advance <= 4; ++advance) {
    rig.emulator.AdvanceFrame();
    EXPECT_EQ(rig.presenter.Presented, 1 + advance);
  }
  rig.emulator.SetSpeed(NormalSpeed);  // paced: every third frame is shown
  rig.pump.OnFrame = [&](int frame) {
    if (frame == 304 + 30) rig.emulator.PauseOrRun();
  };
  rig.emulator.PauseOrRun();
  EXPECT_EQ(rig.presenter.Presented, 5 + 10);
}

}  // namespace
}  // namespace zarvex

namespace zarvex {
namespace {

// Every frame drawn, as the window does: paced, each frame is shown; unlimited, the pictures
// still stop at 60 a second however many frames run between them.
TEST(EmulatorSpeed, EveryFrameDrawnShowsEachPacedFrameAndAtMostSixtyASecondUnlimited) {
  using namespace std::chrono_literals;
  test::TFakeClock clock;
  TSpeedRig rig(&clock);
  rig.emulator.SetEveryFrame(true);
  rig.pump.OnFrame = [&](int frame) {
    if (frame == 30) rig.emulator.PauseOrRun();
  };
  rig.emulator.LoadCartridge(test::TestRom("pad_ports"));
  EXPECT_EQ(rig.presenter.Presented, 30) << "paced at 100 %: every frame";

  // A millisecond a frame for 600 frames: 0.6 s, so about 36 pictures.
  rig.emulator.SetSpeed(UnlimitedSpeed);
  const int before = rig.presenter.Presented;
  rig.pump.OnFrame = [&](int frame) {
    clock.Advance(1ms);
    if (frame == 30 + 600) rig.emulator.PauseOrRun();
  };
  rig.emulator.PauseOrRun();
  const int shown = rig.presenter.Presented - before;
  EXPECT_GE(shown, 34);
  EXPECT_LE(shown, 38);
}

}  // namespace
}  // namespace zarvex

// The scanline clock line by line: status flags and interrupt answers, the sprite-0 line, frame
// skipping and presentation, the message pump and the stop, and band boundaries at scroll
// writes, whose drawn rows are checked against the picture model.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "machine/Machine.h"
#include "machine/PictureModel.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

// The fixture masks its palette bytes to 0x3F, so no colour read from them equals this filler: a
// pixel still holding 0xA5 was not drawn.
constexpr std::uint8_t kUntouched = 0xA5;

// Only counts presentations. The tests read the picture from machine.FrameBuffer, so the frame
// handed over here is ignored.
class CountingDisplay final : public IFramePresenter {
 public:
  void PresentFrame(const TFrameBuffer&) override { ++Presents; }
  int Presents = 0;
};

// A machine as a reset leaves it (line 0, first frame drawn), with CHR RAM of random content.
class ScanlineClockTest : public ::testing::Test {
 protected:
  ScanlineClockTest() {
    machine.Host.Display = &display;
    machine.Host.Pump = &pump;
    machine.EmulationRunning = true;  // as the owner sets it before each run
    // Eight pages of 0x400 bytes map the patterns at 0x0000 to 0x1FFF straight onto VideoMemory
    // (page 3 begins at 0xC00), so the random bytes written below serve as tile patterns.
    for (int k = 0; k < 8; ++k) {
      machine.Board.Banks.PatternPages[k] =
          TPage{machine.VideoMemory, std::uint32_t(k * 0x400), 0x3FF};
    }
    // The fixed seed gives the same memory in each run, so a failing pixel can be reproduced.
    // Sprite 0's Y becomes random as well, so a test that depends on the hit sets SpriteMemory[0]
    // itself.
    std::mt19937 random(11);
    for (int a = 0; a < 0x3000; ++a) machine.VideoMemory[a] = std::uint8_t(random() & 0xFF);
    for (int a = 0x3F00; a < 0x3F20; ++a) machine.VideoMemory[a] = std::uint8_t(random() & 0x3F);
    for (std::uint8_t& b : machine.SpriteMemory) b = std::uint8_t(random() & 0xFF);
    machine.FrameBuffer.Pixels.fill(kUntouched);
  }

  // Tests tick through here and not through the machine directly, so that ticks stays the number
  // of lines handled since construction.
  TInterruptKind Tick() {
    ++ticks;
    return machine.ScanlineTick();
  }
  // Ticks until the call that handles this line has returned.
  void TickThrough(int line) {
    do Tick();
    while (machine.LineCounter != line);
  }
  // Both bytes go to the same register, x first. Writing them as a pair leaves the register's
  // write toggle where it was, so calls can follow one another.
  void WriteScroll(std::uint8_t x, std::uint8_t y) {
    machine.WriteIoRegister(0x2005, x);
    machine.WriteIoRegister(0x2005, y);
  }

  // Must stay declared before pump, whose initializer takes the machine: members are built in
  // declaration order.
  Machine machine;
  CountingDisplay display;
  test::TScriptedPump pump{machine};
  int ticks = 0;
};

::testing::AssertionResult SameRows(const TFrameBuffer& actual, const TFrameBuffer& expected,
                                    int first, int last) {
  // Both bounds are inclusive. Callers pass 0 to 239 although bands end at 238, so a stray write
  // to row 239 is caught as well.
  for (int y = first; y <= last; ++y) {
    for (int x = 0; x < FrameWidth; ++x) {
      if (actual.At(x, y) != expected.At(x, y)) {
        return ::testing::AssertionFailure() << "first difference at x " << x << ", row " << y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A full frame, line 0 to 243, after one frame that took the sprite-0 line.
struct FrameCase {
  const char* name;
  std::uint8_t control;
  std::uint8_t mask;
  std::uint8_t sprite0Y;
  int hitLine;  // -1: no hit in this frame
  std::vector<int> nmiLines;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
  *out << c.name;
}

class FrameTraceTest : public ScanlineClockTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTraceTest, StatusAndAnswersLineByLine) {
  const FrameCase& c = GetParam();
  machine.PpuControl = c.control;
  machine.PpuMask = c.mask;
  machine.SpriteMemory[0] = c.sprite0Y;
  TickThrough(243);
  for (int line = 0; line < 244; ++line) {
    const TInterruptKind answer = Tick();
    ASSERT_EQ(machine.LineCounter, line);
    const bool nmi = std::find(c.nmiLines.begin(), c.nmiLines.end(), line) != c.nmiLines.end();
    EXPECT_EQ(answer, nmi ? ikNMI : ikNone) << "line " << line;
    const bool hitShown = c.hitLine >= 0 && line >= c.hitLine && line < 240;
    EXPECT_EQ((machine.PpuStatus & 0x40) != 0, hitShown) << "sprite-0 flag, line " << line;
    EXPECT_EQ((machine.PpuStatus & 0x80) != 0, line >= 240) << "vertical blank, line " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameTraceTest,
    ::testing::Values(FrameCase{"NoRequests", 0x00, 0x10, 50, 58, {}},
                      FrameCase{"VerticalBlankNmi", 0x80, 0x00, 50, -1, {240}},
                      FrameCase{"HitAtLine8", 0x40, 0x10, 0, 8, {8}},
                      FrameCase{"HitAndVerticalBlank", 0xC0, 0x10, 100, 108, {108, 240}},
                      FrameCase{"HitOnTheLastPictureLine", 0x40, 0x10, 230, 238, {238}},
                      FrameCase{"HitBeyondThePicture", 0x40, 0x10, 231, -1, {}},
                      FrameCase{"HitNeedsMaskBit4", 0x40, 0xEF, 50, -1, {}}),
    [](const ::testing::TestParamInfo<FrameCase>& param) { return param.param.name; });

TEST_F(ScanlineClockTest, Sprite0LineIsTakenAtLine0) {
  machine.PpuMask = 0x10;
  machine.SpriteMemory[0] = 40;
  TickThrough(0);
  machine.SpriteMemory[0] = 10;
  TickThrough(47);
  EXPECT_EQ(machine.PpuStatus & 0x40, 0);
  TickThrough(48);
  EXPECT_EQ(machine.PpuStatus & 0x40, 0x40) << "the move shows only in the next frame";
  TickThrough(17);
  TickThrough(18);
  EXPECT_EQ(machine.PpuStatus & 0x40, 0x40);
}

TEST_F(ScanlineClockTest, LateEnablesWaitForTheirNextLine) {
  machine.SpriteMemory[0] = 50;
  TickThrough(0);
  TickThrough(58);
  machine.PpuMask = 0x10;  // one line late for this frame's hit
  machine.PpuControl = 0xC0;
  std::vector<int> nmiLines;
  for (int i = 0; i < 244; ++i) {
    if (Tick() == ikNMI) nmiLines.push_back(machine.LineCounter);
  }
  EXPECT_EQ(nmiLines, (std::vector<int>{240, 58}));
}

TEST_F(ScanlineClockTest, StatusReadInVerticalBlankClearsItUntilTheNextOne) {
  TickThrough(241);
  EXPECT_EQ(machine.ReadIoRegister(0x2002) & 0x80, 0x80);
  TickThrough(243);
  EXPECT_EQ(machine.PpuStatus & 0x80, 0);
  TickThrough(239);
  EXPECT_EQ(machine.PpuStatus & 0x80, 0);
  TickThrough(240);
  EXPECT_EQ(machine.PpuStatus & 0x80, 0x80);
}

TEST_F(ScanlineClockTest, OneFrameInThreeIsDrawnWhileEveryFrameKeepsItsTiming) {
  machine.PpuControl = 0x80;
  machine.PpuMask = 0x18;
  machine.SpriteMemory[0] = 20;
  std::vector<int> presentedAt;
  int nmis = 0;
  for (int i = 0; i < 9 * 244; ++i) {
    const int before = display.Presents;
    if (Tick() == ikNMI) ++nmis;
    if (display.Presents != before) presentedAt.push_back(ticks);
  }
  EXPECT_EQ(presentedAt, (std::vector<int>{238, 238 + 3 * 244, 238 + 6 * 244}));
  EXPECT_EQ(nmis, 9);
  EXPECT_EQ(pump.Calls, 9);
}

TEST_F(ScanlineClockTest, UndrawnFramesMoveBandsButDrawNothing) {
  machine.PpuMask = 0x08;
  TickThrough(238);  // the drawn frame
  machine.FrameBuffer.Pixels.fill(kUntouched);
  // Frames 1 and 2 are the undrawn ones. Using the frame number as the vertical scroll shows that
  // BandScrollY comes from this frame's write and is not left over from the previous one.
  for (int frame = 1; frame <= 2; ++frame) {
    TickThrough(99);
    WriteScroll(8, std::uint8_t(frame));
    TickThrough(100);
    EXPECT_EQ(machine.BandStart, 100);
    EXPECT_EQ(machine.BandScrollY, frame);
    TickThrough(239);
  }
  for (std::uint8_t pixel : machine.FrameBuffer.Pixels) ASSERT_EQ(pixel, kUntouched);
  EXPECT_EQ(display.Presents, 1);
}

TEST_F(ScanlineClockTest, ScrollWritesInVerticalBlankOpenTheBandAtLine0) {
  machine.PpuMask = 0x08;
  for (int frame = 0; frame < 3; ++frame) TickThrough(242);  // drawn, undrawn, undrawn
  machine.FrameBuffer.Pixels.fill(kUntouched);
  WriteScroll(16, 5);
  TickThrough(237);
  EXPECT_EQ(machine.BandStart, 0);
  for (std::uint8_t pixel : machine.FrameBuffer.Pixels) ASSERT_EQ(pixel, kUntouched);
  TickThrough(238);

  TFrameBuffer expected;
  expected.Pixels.fill(kUntouched);
  test::TPictureInputs::Of(machine).PaintBand(expected, 16, 5, 0, 238);
  EXPECT_TRUE(SameRows(machine.FrameBuffer, expected, 0, 239));
  EXPECT_EQ(display.Presents, 2);
}

TEST_F(ScanlineClockTest, ScrollWriteMidFrameSplitsTheBand) {
  machine.PpuMask = 0x08;
  WriteScroll(0, 0);
  TickThrough(99);
  WriteScroll(40, 200);
  WriteScroll(24, 17);  // a second write in the same line: one boundary, the last values win
  TickThrough(100);

  const test::TPictureInputs inputs = test::TPictureInputs::Of(machine);
  TFrameBuffer expected;
  expected.Pixels.fill(kUntouched);
  inputs.PaintBand(expected, 0, 0, 0, 99);
  EXPECT_TRUE(SameRows(machine.FrameBuffer, expected, 0, 239)) << "lines 0-99, old scroll";

  TickThrough(238);
  inputs.PaintBand(expected, 24, 17, 100, 238);
  EXPECT_TRUE(SameRows(machine.FrameBuffer, expected, 0, 239)) << "lines 100-238, new scroll";
}

TEST_F(ScanlineClockTest, FirstFrameAfterResetStartsFromTheOldBandStart) {
  machine.PpuMask = 0x08;
  machine.BandStart = 150;
  TickThrough(238);
  TFrameBuffer expected;
  expected.Pixels.fill(kUntouched);
  test::TPictureInputs::Of(machine).PaintBand(expected, 0, 0, 150, 238);
  EXPECT_TRUE(SameRows(machine.FrameBuffer, expected, 0, 239));
}

TEST_F(ScanlineClockTest, MessagePumpRunsOncePerFrameAndCanStopTheLoop) {
  machine.PpuControl = 0x80;
  TickThrough(239);
  EXPECT_EQ(pump.Calls, 0);
  pump.OnMessages = [this] { pump.Running = false; };
  EXPECT_EQ(Tick(), ikStop) << "a stop wins over the NMI that was due";
  EXPECT_EQ(pump.Calls, 1);
  EXPECT_EQ(machine.PpuStatus & 0x80, 0x80);
  for (int i = 0; i < 243; ++i) EXPECT_NE(Tick(), ikStop) << "only line 240 answers stop";
  EXPECT_EQ(pump.Calls, 1);
}

}  // namespace
}  // namespace zarvex

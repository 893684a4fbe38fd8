// The demo cartridge on the machine: its title picture with the split screen, its start counter
// in the battery file, its ship on the direction pad, and its notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

constexpr int kPictureLines = 239;  // lines 0-238 are presented
constexpr std::uint8_t kSignature[] = {'Z', 'V', 'X', 1};
constexpr int kBatterySize = 8192;

std::string DemoRom() {
  return test::TestRom("zarvex-demo");
}

// The title picture as the image carries it at the start of PRG ROM (demo/title.s): the name
// table with its attributes at offset 0, the 32 palette bytes at $400, at $420 the counter's
// cell (name-table address, digit count, tile of digit 0), at $424 the first tile row of the
// lower band. CHR ROM holds the background tiles at $0000 and the sprite tiles at $1000.
class TDemoImage {
 public:
  TDemoImage() : bytes_(test::ReadBytes(DemoRom())) {}

  std::uint8_t Prg(int offset) const { return bytes_.at(16 + offset); }
  std::uint8_t Chr(int address) const { return bytes_.at(16 + 16384 * bytes_.at(4) + address); }
  std::uint8_t Colour(int paletteEntry) const { return Prg(0x400 + paletteEntry); }
  int LowerBandLine() const { return 8 * Prg(0x424); }

  // Value 0-3 of a pixel of the tile at a pattern address.
  int Pixel(int tile, int column, int row) const {
    const int bit = 7 - column;
    return (Chr(tile + row) >> bit & 1) | (Chr(tile + row + 8) >> bit & 1) << 1;
  }

  // The name table and attributes, with a start count printed in the counter's cell.
  std::vector<std::uint8_t> NameTable(int count) const {
    std::vector<std::uint8_t> table(1024);
    for (int i = 0; i < 1024; ++i) table[i] = Prg(i);
    const int cell = (Prg(0x420) | Prg(0x421) << 8) - 0x2000;
    for (int digit = Prg(0x422) - 1; digit >= 0; --digit, count /= 10)
      table[cell + digit] = static_cast<std::uint8_t>(Prg(0x423) + count % 10);
    return table;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

using TSprites = std::array<std::uint8_t, 256>;

// What the demo should show, by the machine's drawing rules: lines above `split` unscrolled,
// the lower band moved left by whole tiles and wrapping around (the table at $2400 mirrors the
// one at $2000), then the 8x8 sprites on top, lower numbers in front.
TFrameBuffer ExpectedPicture(const TDemoImage& image, int count, int split, int scrollTiles,
                             const TSprites& sprites) {
  const std::vector<std::uint8_t> table = image.NameTable(count);
  TFrameBuffer picture;
  for (int y = 0; y < kPictureLines; ++y) {
    const int row = y / 8;
    for (int x = 0; x < FrameWidth; ++x) {
      const int column = (x / 8 + (y < split ? 0 : scrollTiles)) % 32;
      const int attribute = table[0x3C0 + row / 4 * 8 + column / 4];
      const int palette = attribute >> (2 * (row & 2) + (column & 2)) & 3;
      const int value = image.Pixel(16 * table[32 * row + column], x % 8, y % 8);
      picture.Row(y)[x] = image.Colour(4 * palette + value);
    }
  }
  for (int n = 63; n >= 0; --n) {
    const int top = sprites[4 * n];
    const int tile = 0x1000 + 16 * sprites[4 * n + 1];
    const int attributes = sprites[4 * n + 2];
    const int left = sprites[4 * n + 3];
    for (int r = 0; r < 8 && top + r < kPictureLines; ++r) {
      for (int c = 0; c < 8 && left + c < FrameWidth; ++c) {
        const int value =
            image.Pixel(tile, attributes & 0x40 ? 7 - c : c, attributes & 0x80 ? 7 - r : r);
        if (value != 0)
          picture.Row(top + r)[left + c] = image.Colour(16 + 4 * (attributes & 3) + value);
      }
    }
  }
  return picture;
}

int Differences(const TFrameBuffer& a, const TFrameBuffer& b) {
  int differences = 0;
  for (int y = 0; y < kPictureLines; ++y)
    for (int x = 0; x < FrameWidth; ++x) differences += a.At(x, y) != b.At(x, y);
  return differences;
}

// Each presented frame with the sprites it was drawn with: the demo changes sprite memory only
// at the vertical blank, so at presentation it still holds what the frame shows.
class TPictureCapture final : public IFramePresenter {
 public:
  struct TShot {
    TFrameBuffer Frame;
    TSprites Sprites;
  };
  explicit TPictureCapture(const Machine& machine) : machine_(machine) {}
  void PresentFrame(const TFrameBuffer& frame) override {
    TShot& shot = Shots.emplace_back();
    shot.Frame = frame;
    std::copy(std::begin(machine_.SpriteMemory), std::end(machine_.SpriteMemory),
              shot.Sprites.begin());
  }
  std::vector<TShot> Shots;

 private:
  const Machine& machine_;
};

// The demo running in this process, in the current directory, with test doubles for the
// window's services. OnFrame runs in each frame's message pump with the frame's number (from 1).
struct TDemoRun {
  TDemoRun() {
    machine.Host.Log = &log;
    machine.Host.Display = &display;
    machine.Host.Pump = &pump;
    machine.Pads.Input[0] = &pad;
    machine.Sound.Midi = &midi;
  }
  void Run(int frames, std::function<void(int)> onFrame = {}) {
    int frame = 0;
    pump.OnMessages = [&] {
      ++frame;
      if (onFrame) onFrame(frame);
      pump.Running = frame < frames;
    };
    session.LoadCartridge(DemoRom());
    ASSERT_TRUE(session.CartridgeStarted()) << testing::PrintToString(log.Lines);
  }
  void Free() { session.FreeRom(); }

  test::TEmulatorRig rig;

  Machine& machine = rig.machine;
  TEmulator& session = rig.emulator;
  test::TLogRecorder log;
  TPictureCapture display{machine};
  test::TScriptedPump pump{machine};
  test::TFixedInput pad;
  test::TRecordingMidi midi;
};

std::vector<std::uint8_t> BatteryWithCount(int count) {
  std::vector<std::uint8_t> battery(kBatterySize, 0);
  std::copy(std::begin(kSignature), std::end(kSignature), battery.begin());
  battery[4] = static_cast<std::uint8_t>(count & 0xFF);
  battery[5] = static_cast<std::uint8_t>(count >> 8);
  return battery;
}

// The start count kept in a battery file, or -1 when the file does not carry the signature.
int StartCount(const std::vector<std::uint8_t>& battery) {
  if (battery.size() != kBatterySize ||
      !std::equal(std::begin(kSignature), std::end(kSignature), battery.begin()))
    return -1;
  return battery[4] | battery[5] << 8;
}

struct TitleCase {
  const char* name;
  std::vector<std::uint8_t> battery;  // the battery file before the start; empty: none
  int count;                          // the count shown and saved after it
  friend void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }
};

class DemoTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(DemoTitleTest, ShowsTheTitleWithTheStartCountAndScrollsTheLowerBand) {
  const TitleCase& c = GetParam();
  test::TTempDir dir;
  if (!c.battery.empty()) test::WriteBytes("zarvex-demo.sav", c.battery);
  auto run = std::make_unique<TDemoRun>();
  run->Run(40);
  const auto& shots = run->display.Shots;
  ASSERT_GE(shots.size(), 5u);

  // The scroll of the lower band is found by trying every whole-tile offset; exactly one must
  // give the picture.
  const TDemoImage image;
  const int split = image.LowerBandLine();
  std::vector<int> scrolls;
  for (const auto* shot : {&shots[shots.size() - 5], &shots.back()}) {
    int fewest = FrameWidth * kPictureLines;
    std::vector<int> exact;
    for (int scroll = 0; scroll < 32; ++scroll) {
      const int differences =
          Differences(ExpectedPicture(image, c.count, split, scroll, shot->Sprites), shot->Frame);
      fewest = std::min(fewest, differences);
      if (differences == 0) exact.push_back(scroll);
    }
    ASSERT_EQ(exact.size(), 1u) << "fewest differing pixels: " << fewest;
    scrolls.push_back(exact[0]);
  }
  EXPECT_NE(scrolls[0], scrolls[1]) << "the lower band moves in 12 frames";

  run->Free();
  EXPECT_EQ(StartCount(test::ReadBytes("zarvex-demo.sav")), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Batteries, DemoTitleTest,
    ::testing::Values(TitleCase{"newBattery", {}, 1},
                      TitleCase{"countedBefore", BatteryWithCount(41), 42},
                      TitleCase{"foreignBattery", std::vector<std::uint8_t>(kBatterySize, 0xA5), 1},
                      TitleCase{"countAtItsLimit", BatteryWithCount(65535), 65535}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Demo, CountsItsStartsInTheBatteryFileAcrossRunsOfTheRunner) {
  test::TTempDir dir;
  for (int start = 1; start <= 2; ++start) {
    const auto result = test::RunZarvexRun({DemoRom(), "--frames", "10", "--quiet"});
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(StartCount(test::ReadBytes("zarvex-demo.sav")), start);
  }
}

struct MoveCase {
  const char* name;
  int inputState;
  int dx;  // expected sign of the ship's movement
  int dy;
  friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};

class DemoShipTest : public ::testing::TestWithParam<MoveCase> {};

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// A run with the direction held against one without: the sprites that differ are the ship's,
// and they all move the same way. The stars move with time alone and stay alike.
TEST_P(DemoShipTest, MovesWithTheDirectionPad) {
  const MoveCase& c = GetParam();
  test::TTempDir dir;
  constexpr int kFrames = 30;
  auto still = std::make_unique<TDemoRun>();
  still->Run(kFrames);
  auto moved = std::make_unique<TDemoRun>();
  moved->pad.Held = TInputStates{1} << c.inputState;
  moved->Run(kFrames);

  std::set<std::pair<int, int>> movements;
  for (int n = 0; n < 64; ++n) {
    const int dy = moved->machine.SpriteMemory[4 * n] - still->machine.SpriteMemory[4 * n];
    const int dx = moved->machine.SpriteMemory[4 * n + 3] - still->machine.SpriteMemory[4 * n + 3];
    if (dx != 0 || dy != 0) movements.emplace(dx, dy);
  }
  ASSERT_EQ(movements.size(), 1u) << "the sprites that moved moved together";
  const auto [dx, dy] = *movements.begin();
  EXPECT_EQ(Sign(dx), c.dx) << dx;
  EXPECT_EQ(Sign(dy), c.dy) << dy;
}

INSTANTIATE_TEST_SUITE_P(Directions, DemoShipTest,
                         ::testing::Values(MoveCase{"right", InputRight, 1, 0},
                                           MoveCase{"left", InputLeft, -1, 0},
                                           MoveCase{"down", InputDown, 0, 1},
                                           MoveCase{"up", InputUp, 0, -1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The keys sounding on each MIDI channel after a run of messages.
struct TSoundingKeys {
  explicit TSoundingKeys(const std::vector<std::uint32_t>& messages) {
    for (const std::uint32_t message : messages) {
      if ((message & 0xF0) != 0x90) continue;  // Note On only
      const int channel = message & 0x0F;
      const int key = message >> 8 & 0xFF;
      if ((message >> 16 & 0xFF) == 0) {
        Keys[channel].erase(key);
        continue;
      }
      if (!Keys[channel].empty()) ++OverlappingStarts;
      Keys[channel].insert(key);
      ++Starts[channel];
    }
  }
  std::set<int> Keys[16];
  int Starts[16] = {};
  int OverlappingStarts = 0;  // notes begun while their channel still sounded another
};

TEST(Demo, PlaysItsTuneOnPulseAndTriangleAndANoteWhileAIsHeld) {
  test::TTempDir dir;
  auto run = std::make_unique<TDemoRun>();
  // The tune is over well within 290 frames; then A is held for 10 frames.
  constexpr int kPressA = 290;
  constexpr int kReleaseA = 300;
  std::unique_ptr<TSoundingKeys> afterTune;
  std::unique_ptr<TSoundingKeys> whileHeld;
  run->Run(310, [&](int frame) {
    if (frame == kPressA) {
      afterTune = std::make_unique<TSoundingKeys>(run->midi.Messages);
      run->pad.Held = TInputStates{1} << InputButton1;
    } else if (frame == kReleaseA) {
      whileHeld = std::make_unique<TSoundingKeys>(run->midi.Messages);
      run->pad.Held = 0;
    }
  });
  ASSERT_TRUE(afterTune && whileHeld);
  const TSoundingKeys atEnd(run->midi.Messages);

  EXPECT_GT(afterTune->Starts[0], 0) << "melody on pulse 1";
  EXPECT_GT(afterTune->Starts[2], 0) << "bass on the triangle";
  EXPECT_EQ(afterTune->Starts[1], 0) << "pulse 2 waits for the A button";
  for (const auto& keys : afterTune->Keys) EXPECT_TRUE(keys.empty()) << "a note of the tune hangs";

  EXPECT_EQ(whileHeld->Keys[1].size(), 1u) << "the A note sounds while A is held";
  EXPECT_TRUE(atEnd.Keys[1].empty()) << "and ends when it is let go";
  EXPECT_EQ(atEnd.Starts[1], 1);
  EXPECT_EQ(atEnd.OverlappingStarts, 0);
}

}  // namespace
}  // namespace zarvex

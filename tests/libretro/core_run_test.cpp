// The core's frames as a frontend receives them: pictures equal to the runner's, the pads read
// through the joypad callback, and the sound of every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "libretro/CoreTest.h"
#include "sound/EmulatedTime.h"
#include "sound/SoundFontPath.h"
#include "support/BmpImage.h"
#include "support/ProgramRun.h"

namespace zarvex::test {
namespace {

constexpr int kFrames = 600;
constexpr std::size_t kShipX = 0x0005;  // the demo's ship_x in zero page
constexpr std::uint32_t Bit(unsigned id) {
  return 1u << id;
}

// The runner's picture of the same frame, drawing every frame, run in a folder of its own.
TCoreFrame RunnerPicture(const std::string& rom, int frames) {
  TTempDir runnerDir;
  const TProgramResult run =
      RunZarvexRun({CoreRom(rom).string(), "--frames", std::to_string(frames), "--every-frame",
                    "--quiet", "--screenshot", "shot.bmp"});
  EXPECT_EQ(run.ExitStatus, 0) << run.Err;
  return XrgbOfIndices(ReadBmpPixelIndices(runnerDir.Path() / "shot.bmp"));
}

class LastFrame : public CoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LastFrame, EqualsTheRunnersPictureOfTheFrame) {
  ASSERT_TRUE(core.LoadFile(CoreRom(GetParam())));
  core.RunFrames(kFrames);
  EXPECT_EQ(core.FramesPresented, kFrames);
  EXPECT_EQ(core.Polls, kFrames);
  ASSERT_EQ(core.FrameWidth, 256u);
  ASSERT_EQ(core.FrameHeight, 240u);
  const TCoreFrame expected = RunnerPicture(GetParam(), kFrames);
  EXPECT_TRUE(core.Frame == expected) << "the core's frame " << kFrames << " differs";
  // A picture, not a blank screen: at least two colours.
  EXPECT_NE(std::count(core.Frame.begin(), core.Frame.end(), core.Frame[0]),
            static_cast<std::ptrdiff_t>(core.Frame.size()));
}

INSTANTIATE_TEST_SUITE_P(Cartridges, LastFrame,
                         ::testing::Values("zarvex-demo", "ppu_picture", "mmc1_banks"),
                         CartridgeCaseName);

struct TShipMove {
  const char* Name;
  unsigned Port;
  unsigned Button;
  int Direction;  // of ship_x: +1 right, -1 left, 0 still
};

class ShipMove : public CoreTest, public ::testing::WithParamInterface<TShipMove> {};

TEST_P(ShipMove, FollowsTheFirstPadsDirections) {
  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  core.RunFrames(60);
  const int before = Memory(RETRO_MEMORY_SYSTEM_RAM)[kShipX];
  const TCoreFrame still = core.Frame;
  core.Held[GetParam().Port] = Bit(GetParam().Button);
  core.RunFrames(20);
  const int after = Memory(RETRO_MEMORY_SYSTEM_RAM)[kShipX];
  switch (GetParam().Direction) {
    case 1: EXPECT_GE(after, before + 30); break;
    case -1: EXPECT_LE(after, before - 30); break;
    default: EXPECT_EQ(after, before);
  }
  if (GetParam().Direction != 0) {
    EXPECT_FALSE(core.Frame == still) << "the ship is drawn where it was";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pads, ShipMove,
    ::testing::Values(TShipMove{"RightOnPadOne", 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, 1},
                      TShipMove{"LeftOnPadOne", 0, RETRO_DEVICE_ID_JOYPAD_LEFT, -1},
                      TShipMove{"RightOnPadTwo", 1, RETRO_DEVICE_ID_JOYPAD_RIGHT, 0},
                      TShipMove{"XOnPadOne", 0, RETRO_DEVICE_ID_JOYPAD_X, 0}),
    [](const auto& c) { return std::string(c.param.Name); });

// runner_pads keeps the byte it reads from pad 1 in each frame's NMI at $6000 + frame.
TEST_F(CoreTest, EachButtonReachesItsBitOfThePad) {
  struct TButton {
    unsigned Id;
    std::uint8_t Byte;
  };
  const TButton buttons[] = {
      {RETRO_DEVICE_ID_JOYPAD_A, 0x01},      {RETRO_DEVICE_ID_JOYPAD_B, 0x02},
      {RETRO_DEVICE_ID_JOYPAD_SELECT, 0x04}, {RETRO_DEVICE_ID_JOYPAD_START, 0x08},
      {RETRO_DEVICE_ID_JOYPAD_UP, 0x10},     {RETRO_DEVICE_ID_JOYPAD_DOWN, 0x20},
      {RETRO_DEVICE_ID_JOYPAD_LEFT, 0x40},   {RETRO_DEVICE_ID_JOYPAD_RIGHT, 0x80}};
  ASSERT_TRUE(core.LoadFile(CoreRom("runner_pads")));
  core.RunFrames(4);
  std::vector<std::uint8_t> expected;
  for (const TButton& button : buttons) {
    core.Held[0] = Bit(button.Id);
    core.RunFrames(4);
    expected.push_back(button.Byte);
    // The buttons the console's pad lacks read as nothing.
    core.Held[0] = Bit(RETRO_DEVICE_ID_JOYPAD_X) | Bit(RETRO_DEVICE_ID_JOYPAD_Y) |
                   Bit(RETRO_DEVICE_ID_JOYPAD_L) | Bit(RETRO_DEVICE_ID_JOYPAD_R);
    core.RunFrames(4);
    expected.push_back(0);
  }
  // An unplugged pad reports nothing, plugged in again it reads as before.
  core.Held[0] = Bit(RETRO_DEVICE_ID_JOYPAD_A);
  core.Api().SetControllerPortDevice(0, RETRO_DEVICE_NONE);
  core.RunFrames(4);
  core.Api().SetControllerPortDevice(0, RETRO_DEVICE_JOYPAD);
  core.RunFrames(8);
  expected.push_back(0x01);

  // The bytes seen, each run of equal bytes once, from the first button on. The game counts its
  // frames from its first NMI, a frame or two after the first run, so the last few bytes are
  // not written yet.
  const auto saved = Memory(RETRO_MEMORY_SAVE_RAM);
  ASSERT_EQ(saved.size(), 8192u);
  std::vector<std::uint8_t> seen;
  const std::size_t framesRun = 4 + 8 * 8 + 4 + 8;
  for (std::size_t frame = 0; frame < framesRun - 4; ++frame) {
    if (seen.empty() ? saved[frame] != 0 : saved[frame] != seen.back())
      seen.push_back(saved[frame]);
  }
  EXPECT_EQ(seen, expected);
}

// Each frame's samples in step with emulated time: 733 or 734 at 44.1 kHz, the run's total as
// the runner's WAV file would hold, the tune heard when the SoundFont is there.
TEST_F(CoreTest, SynthesizerFillsEachFramesAudioBatch) {
  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  core.RunFrames(kFrames);
  std::int64_t total = 0;
  for (const std::size_t frames : core.AudioFramesPerRun) {
    EXPECT_TRUE(frames == 733 || frames == 734) << frames;
    total += static_cast<std::int64_t>(frames);
  }
  EXPECT_EQ(total, SampleFramesUpTo(kFrames, 44100));
  EXPECT_TRUE(core.MidiBytes.empty());
  if (DefaultSoundFontPath().empty()) GTEST_SKIP() << "no SoundFont: the batch is silence";
  EXPECT_GT(core.AudioPeak, 1000);
}

// The runner's MIDI log as the bytes a MIDI stream carries.
std::vector<std::uint8_t> RunnerMidiBytes(const std::string& rom, int frames) {
  TTempDir runnerDir;
  const TProgramResult run = RunZarvexRun(
      {CoreRom(rom).string(), "--frames", std::to_string(frames), "--quiet", "--midi-log"});
  EXPECT_EQ(run.ExitStatus, 0) << run.Err;
  std::vector<std::uint8_t> bytes;
  std::istringstream in(run.Out);
  std::string hex;
  while (in >> hex) bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
  return bytes;
}

// With the frontend's MIDI output switched on, the notes go there, byte for byte what the runner
// sends, and the audio batch is silence of the same length.
TEST_F(CoreTest, FrontendMidiOutputGetsTheNotes) {
  core.OfferMidi = true;
  core.MidiOutputOn = true;
  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  core.RunFrames(kFrames);
  EXPECT_EQ(core.AudioPeak, 0);
  EXPECT_EQ(core.AudioFramesPerRun.size(), static_cast<std::size_t>(kFrames));
  core.Api().UnloadGame();  // the free's All Notes Off, as the runner's
  const auto expected = RunnerMidiBytes("zarvex-demo", kFrames);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(core.MidiBytes, expected);
}

// Offered but switched off, the synthesizer plays; switched on mid-game, the held notes move over.
TEST_F(CoreTest, MidiOutputSwitchedOnWhileRunning) {
  core.OfferMidi = true;
  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  ASSERT_FALSE(core.Log.empty());
  // The synthesizer, or silence without a SoundFont: either way not the switched-off output.
  EXPECT_TRUE(core.Log.back().ends_with("(the frontend's MIDI output is off).")) << core.Log.back();
  core.RunFrames(100);
  EXPECT_TRUE(core.MidiBytes.empty());
  core.MidiOutputOn = true;
  core.RunFrames(100);
  ASSERT_FALSE(core.MidiBytes.empty());
  EXPECT_NE(
      std::find(core.Log.begin(), core.Log.end(), "[Zarvex] Sound: the frontend's MIDI output."),
      core.Log.end());
  core.MidiBytes.clear();
  core.MidiOutputOn = false;
  core.RunFrames(1);
  // Leaving the frontend's output, its notes are ended: All Notes Off on the four channels.
  const std::vector<std::uint8_t> allOff = {0xB0, 123, 0, 0xB1, 123, 0, 0xB2, 123, 0, 0xB3, 123, 0};
  EXPECT_EQ(core.MidiBytes, allOff);
}

}  // namespace
}  // namespace zarvex::test

// Saved states as the frontend's rewind and run-ahead use them, battery RAM the frontend keeps,
// and the reset.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "libretro/CoreTest.h"

namespace zarvex::test {
namespace {

// What a frame leaves for the frontend to compare: its picture and the work RAM.
struct TFrameRecord {
  TCoreFrame Picture;
  std::vector<std::uint8_t> Ram;
  bool operator==(const TFrameRecord&) const = default;
};

// Input that changes as the frames go on, so the frames after a load depend on it.
void HoldForFrame(TCoreHarness& core, int frame) {
  core.Held[0] = (frame / 16) % 2 == 0
                     ? 1u << RETRO_DEVICE_ID_JOYPAD_RIGHT
                     : 1u << RETRO_DEVICE_ID_JOYPAD_DOWN | 1u << RETRO_DEVICE_ID_JOYPAD_A;
  if (frame % 50 == 7) core.Held[0] |= 1u << RETRO_DEVICE_ID_JOYPAD_START;
}

class StateRoundTrip : public CoreTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::vector<TFrameRecord> RunRecorded(int from, int count) {
    std::vector<TFrameRecord> records;
    for (int frame = from; frame < from + count; ++frame) {
      HoldForFrame(core, frame);
      core.RunFrames(1);
      const auto ram = Memory(RETRO_MEMORY_SYSTEM_RAM);
      records.push_back({core.Frame, {ram.begin(), ram.end()}});
    }
    return records;
  }
};

// The frames after a load are those of the run that went on; the state saved again after the
// load is the same, byte for byte.
TEST_P(StateRoundTrip, FramesAfterALoadEqualTheUninterruptedRun) {
  ASSERT_TRUE(core.LoadFile(CoreRom(GetParam())));
  RunRecorded(0, 100);
  const std::vector<std::uint8_t> saved = Serialized();
  const auto goneOn = RunRecorded(100, 150);

  ASSERT_TRUE(core.Api().Unserialize(saved.data(), saved.size()));
  EXPECT_EQ(Serialized(), saved);
  const auto again = RunRecorded(100, 150);
  ASSERT_EQ(again.size(), goneOn.size());
  for (std::size_t n = 0; n < again.size(); ++n) {
    ASSERT_TRUE(again[n] == goneOn[n]) << "frame " << 100 + n << " after the load differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Cartridges, StateRoundTrip,
                         ::testing::Values("zarvex-demo", "mmc1_banks", "sound_melody"),
                         CartridgeCaseName);

std::uint32_t StateLength(const std::vector<std::uint8_t>& sized) {
  std::uint32_t length = 0;
  for (int at = 0; at < 4; ++at) length |= static_cast<std::uint32_t>(sized[at]) << (8 * at);
  return length;
}

// mmc1_banks piles up held notes, so its state grows as it runs; the size the frontend is told
// stays the same and every state fits it, also one of all notes held.
TEST_F(CoreTest, StateSizeStaysTheSameAsTheStateGrows) {
  ASSERT_TRUE(core.LoadFile(CoreRom("mmc1_banks")));
  const std::size_t size = core.Api().SerializeSize();
  ASSERT_GT(size, 0u);
  const std::uint32_t first = StateLength(Serialized());
  std::uint32_t last = first;
  for (int round = 0; round < 60; ++round) {
    core.RunFrames(10);
    EXPECT_EQ(core.Api().SerializeSize(), size);
    const auto state = Serialized();
    ASSERT_EQ(state.size(), size);
    last = StateLength(state);
    ASSERT_LE(last + 4u, size);
  }
  EXPECT_GT(last, first) << "the notes held did not grow the state";
  // A buffer too small for the size is refused rather than written short.
  std::vector<std::uint8_t> small(size - 1);
  EXPECT_FALSE(core.Api().Serialize(small.data(), small.size()));
}

TEST_F(CoreTest, StatesOfAnotherImageOrDamagedAreRefused) {
  ASSERT_TRUE(core.LoadFile(CoreRom("mmc1_banks")));
  core.RunFrames(30);
  const auto other = Serialized();
  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  core.RunFrames(30);
  const auto own = Serialized();
  core.RunFrames(1);
  const auto before = Serialized();

  EXPECT_FALSE(core.Api().Unserialize(other.data(), other.size()));
  auto cut = own;
  cut[0] = 0xFF;  // a length past the buffer
  cut[1] = 0xFF;
  EXPECT_FALSE(core.Api().Unserialize(cut.data(), cut.size()));
  auto damaged = own;
  damaged[4] ^= 0x5A;  // the first section's tag
  EXPECT_FALSE(core.Api().Unserialize(damaged.data(), damaged.size()));
  EXPECT_FALSE(core.Api().Unserialize(own.data(), 3));
  // None of them changed the machine.
  EXPECT_EQ(Serialized(), before);
  EXPECT_TRUE(core.Api().Unserialize(own.data(), own.size()));
}

constexpr std::size_t kStartsLow = 4;  // the demo's count of starts, after its signature

// The frontend keeps the battery RAM: it sees the game's writes, what it puts in before the first
// frame is what the game finds, and no battery file appears beside the game.
TEST_F(CoreTest, BatteryRamIsTheFrontendsToKeep) {
  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  auto battery = Memory(RETRO_MEMORY_SAVE_RAM);
  ASSERT_EQ(battery.size(), 8192u);
  core.RunFrames(60);
  EXPECT_EQ(battery[kStartsLow], 1);
  const std::vector<std::uint8_t> save(battery.begin(), battery.end());
  const TCoreFrame firstStart = core.Frame;
  core.Api().UnloadGame();

  ASSERT_TRUE(core.LoadFile(CoreRom("zarvex-demo")));
  battery = Memory(RETRO_MEMORY_SAVE_RAM);
  ASSERT_EQ(battery.size(), save.size());
  EXPECT_EQ(battery[kStartsLow], 0) << "the core kept the battery RAM of the last game";
  std::memcpy(battery.data(), save.data(), save.size());
  core.RunFrames(60);
  EXPECT_EQ(battery[kStartsLow], 2);
  EXPECT_FALSE(core.Frame == firstStart) << "the count on screen is the same";
  core.Api().UnloadGame();

  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "the core wrote a file";
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(ZARVEX_TEST_ROM_DIR) / "zarvex-demo.sav"));
}

TEST_F(CoreTest, MemoriesOfACartridgeWithoutBattery) {
  ASSERT_TRUE(core.LoadFile(CoreRom("ppu_picture")));
  core.RunFrames(2);
  EXPECT_TRUE(Memory(RETRO_MEMORY_SAVE_RAM).empty());
  EXPECT_EQ(Memory(RETRO_MEMORY_SYSTEM_RAM).size(), 2048u);
}

// battery_starts counts its starts at $6000 as the first thing it does after a reset.
TEST_F(CoreTest, ResetStartsTheGameAgainAtTheNextFrame) {
  ASSERT_TRUE(core.LoadFile(CoreRom("battery_starts")));
  const auto battery = Memory(RETRO_MEMORY_SAVE_RAM);
  core.RunFrames(3);
  EXPECT_EQ(battery[0], 1);
  const int presented = core.FramesPresented;
  core.Api().Reset();
  EXPECT_EQ(core.FramesPresented, presented) << "the reset ran a frame";
  EXPECT_EQ(battery[0], 1);
  core.RunFrames(1);
  EXPECT_EQ(battery[0], 2);
}

}  // namespace
}  // namespace zarvex::test

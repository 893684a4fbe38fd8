// Two ways of running that must change nothing the program sees: every cartridge of our own
// (and the public ones beside the project, when they are there) runs 600 frames each way under
// the same changing controller input.
// - The fast-forward of idle loops against every instruction stepped: the frames drawn, the log,
//   the MIDI messages, the CPU registers at each vertical blank and the RAM at the end are all
//   the same.
// - Every frame drawn against one in three: all of that is the same too, video memory included,
//   and each frame the one-in-three rule draws is the same picture in both, but for the last
//   row: no background clears it, so it keeps the sprite pixels of every frame drawn before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/Kt6502IdleLoops.h"
#include "shell/Emulator.h"
#include "shell/EmulatorTestAccess.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 600;

// The CPU's registers, and those of the picture unit and the controller port that a skipped
// read would leave behind.
struct TRegisters {
  std::uint8_t A, P, X, Y, S;
  std::uint16_t PC;
  std::int32_t Budget;
  std::uint16_t VramAddress;
  std::uint8_t DiscardRead, PpuStatus, ScrollToggle, PadBitIndex;
  bool operator==(const TRegisters&) const = default;
};

void PrintTo(const TRegisters& r, std::ostream* out) {
  *out << std::hex << "A=" << int{r.A} << " P=" << int{r.P} << " X=" << int{r.X}
       << " Y=" << int{r.Y} << " S=" << int{r.S} << " PC=" << r.PC << std::dec
       << " Budget=" << r.Budget << std::hex << " VramAddress=" << r.VramAddress
       << " DiscardRead=" << int{r.DiscardRead} << " PpuStatus=" << int{r.PpuStatus}
       << " ScrollToggle=" << int{r.ScrollToggle} << " PadBitIndex=" << int{r.PadBitIndex}
       << std::dec;
}

struct TRunRecord {
  std::vector<TFrameBuffer> Frames;        // as presented
  std::vector<std::uint64_t> FramesShown;  // the frame count at each, from 0
  std::vector<TRegisters> VerticalBlanks;  // in each frame's message pump
  std::vector<std::string> Log;
  std::vector<std::uint32_t> Midi;
  std::vector<std::uint8_t> BatteryRam;  // when the run has stopped
  std::vector<std::uint8_t> WorkRam;
  std::vector<std::uint8_t> VideoMemory;
};

// Records what the machine shows, and changes the held buttons every few frames so that the
// cartridges see presses, releases and steady buttons alike.
class TRecordingHost final : public IFramePresenter, public IMessagePump {
 public:
  TRecordingHost(Machine& machine, TRunRecord& record) : machine_(machine), record_(record) {}
  void PresentFrame(const TFrameBuffer& frame) override {
    record_.Frames.push_back(frame);
    record_.FramesShown.push_back(machine_.FrameCount);
  }
  void ProcessMessages() override {
    const TCpuState& cpu = machine_.Cpu;
    record_.VerticalBlanks.push_back({cpu.A, cpu.P, cpu.X, cpu.Y, cpu.S, cpu.PC, cpu.Budget,
                                      machine_.VramAddress, machine_.DiscardRead,
                                      machine_.PpuStatus, machine_.ScrollToggle,
                                      machine_.Pads.PadBitIndex[0]});
    ++frames_;
    static const TInputStates kHeld[] = {0x00, 0x80, 0x80, 0x00, 0x10, 0x90, 0x01, 0x00, 0x40};
    Input.Held = kHeld[(frames_ / 23) % std::size(kHeld)];
    if (frames_ == kFrames) machine_.EmulationRunning = false;
  }
  test::TFixedInput Input;

 private:
  Machine& machine_;
  TRunRecord& record_;
  int frames_ = 0;
};

struct TRunWay {
  bool ExactSteps = false;
  bool EveryFrame = false;
};

TRunRecord RunCartridge(const fs::path& rom, TRunWay way) {
  // A fresh directory for each run, so that both start without a battery file.
  const test::TTempDir directory;
  const fs::path copy = directory.Path() / rom.filename();
  fs::copy_file(rom, copy);

  TRunRecord record;
  test::TLogRecorder log;
  test::TRecordingMidi midi;
  test::TRethrowingErrors errors;
  TEmulatorHost links;
  links.Log = &log;
  links.Midi = &midi;
  links.Errors = &errors;
  auto emulator = std::make_unique<TEmulator>(links);
  Machine& machine = TEmulatorTestAccess::MachineOf(*emulator);
  TRecordingHost host(machine, record);
  machine.Host.Display = &host;
  machine.Host.Pump = &host;
  machine.Pads.Input[0] = &host.Input;
  machine.ExactSteps = way.ExactSteps;
  machine.DrawEveryFrame = way.EveryFrame;

  emulator->LoadCartridge(copy.string());
  record.BatteryRam.assign(std::begin(machine.BatteryRam), std::end(machine.BatteryRam));
  record.WorkRam.assign(std::begin(machine.WorkRam), std::end(machine.WorkRam));
  record.VideoMemory.assign(std::begin(machine.VideoMemory), std::end(machine.VideoMemory));
  emulator->FreeRom();
  record.Log = log.Lines;
  record.Midi = midi.Messages;
  return record;
}

// What the program sees and does: registers at every vertical blank, log, MIDI, memories.
void ExpectSameProgramRun(const TRunRecord& a, const TRunRecord& b) {
  ASSERT_EQ(a.VerticalBlanks.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(b.VerticalBlanks.size(), a.VerticalBlanks.size());
  for (std::size_t frame = 0; frame < a.VerticalBlanks.size(); ++frame) {
    ASSERT_EQ(b.VerticalBlanks[frame], a.VerticalBlanks[frame])
        << "registers at the vertical blank of frame " << frame;
  }
  EXPECT_EQ(b.Log, a.Log);
  EXPECT_EQ(b.Midi, a.Midi);
  EXPECT_EQ(b.BatteryRam, a.BatteryRam);
  EXPECT_EQ(b.WorkRam, a.WorkRam);
  EXPECT_TRUE(b.VideoMemory == a.VideoMemory);
}

void ExpectSameRuns(const fs::path& rom) {
  const TRunRecord stepped = RunCartridge(rom, {.ExactSteps = true, .EveryFrame = false});
  const TRunRecord skipped = RunCartridge(rom, {.ExactSteps = false, .EveryFrame = false});
  ExpectSameProgramRun(stepped, skipped);
  if (testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(skipped.Frames.size(), stepped.Frames.size());
  for (std::size_t frame = 0; frame < stepped.Frames.size(); ++frame) {
    ASSERT_TRUE(skipped.Frames[frame].Pixels == stepped.Frames[frame].Pixels)
        << "presented frame " << frame;
  }
}

void ExpectSameRunsWithEveryFrameDrawn(const fs::path& rom) {
  const TRunRecord third = RunCartridge(rom, {.ExactSteps = false, .EveryFrame = false});
  const TRunRecord every = RunCartridge(rom, {.ExactSteps = false, .EveryFrame = true});
  ExpectSameProgramRun(third, every);
  if (testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(every.Frames.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(third.Frames.size(), static_cast<std::size_t>(kFrames) / 3);
  for (std::size_t k = 0; k < third.Frames.size(); ++k) {
    const std::uint64_t shown = third.FramesShown[k];
    ASSERT_EQ(every.FramesShown[shown], shown);
    ASSERT_TRUE(std::equal(third.Frames[k].Pixels.begin(),
                           third.Frames[k].Pixels.end() - FrameWidth,
                           every.Frames[shown].Pixels.begin()))
        << "frame " << shown;
  }
}

using test::CartridgesIn;

std::string CaseName(const testing::TestParamInfo<fs::path>& info) {
  return test::TestNameOf(info.param);
}

class IdleLoopExactness : public testing::TestWithParam<fs::path> {
 protected:
  void SetUp() override {
    if (!kIdleLoopFastForwardBuilt) GTEST_SKIP() << "built without the fast-forward";
  }
};

TEST_P(IdleLoopExactness, SameRunWithAndWithoutTheFastForward) {
  ExpectSameRuns(GetParam());
}

class DrawingRuleExactness : public testing::TestWithParam<fs::path> {};

TEST_P(DrawingRuleExactness, SameRunWithEveryFrameDrawnOrOneInThree) {
  ExpectSameRunsWithEveryFrameDrawn(GetParam());
}

INSTANTIATE_TEST_SUITE_P(OwnCartridges, DrawingRuleExactness,
                         testing::ValuesIn(CartridgesIn(ZARVEX_TEST_ROM_DIR)), CaseName);
INSTANTIATE_TEST_SUITE_P(PublicCartridges, DrawingRuleExactness,
                         testing::ValuesIn(CartridgesIn(ZARVEX_PUBLIC_ROM_DIR)), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DrawingRuleExactness);

// Our own: the test cartridges and the demo, all built into one folder.
INSTANTIATE_TEST_SUITE_P(OwnCartridges, IdleLoopExactness,
                         testing::ValuesIn(CartridgesIn(ZARVEX_TEST_ROM_DIR)), CaseName);

class PublicIdleLoopExactness : public IdleLoopExactness {};

TEST_P(PublicIdleLoopExactness, SameRunWithAndWithoutTheFastForward) {
  ExpectSameRuns(GetParam());
}

TEST(PublicIdleLoopExactnessFolder, IsThereOrSkipped) {
  if (!fs::is_directory(ZARVEX_PUBLIC_ROM_DIR)) {
    GTEST_SKIP() << "no public cartridges: " << ZARVEX_PUBLIC_ROM_DIR << " is absent";
  }
  EXPECT_FALSE(CartridgesIn(ZARVEX_PUBLIC_ROM_DIR).empty());
}

INSTANTIATE_TEST_SUITE_P(PublicCartridges, PublicIdleLoopExactness,
                         testing::ValuesIn(CartridgesIn(ZARVEX_PUBLIC_ROM_DIR)), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PublicIdleLoopExactness);

}  // namespace
}  // namespace zarvex

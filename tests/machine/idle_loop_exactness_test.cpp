// The fast-forward of idle loops changes nothing anything can see: every cartridge of our own
// (and the public ones beside the project, when they are there) runs 600 frames with it and
// with every instruction stepped, under the same changing controller input; the frames drawn,
// the log, the MIDI messages, the CPU registers at each vertical blank and the battery RAM at
// the end are all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
  std::vector<TRegisters> VerticalBlanks;  // in each frame's message pump
  std::vector<std::string> Log;
  std::vector<std::uint32_t> Midi;
  std::vector<std::uint8_t> BatteryRam;  // when the run has stopped
  std::vector<std::uint8_t> WorkRam;
};

// Records what the machine shows, and changes the held buttons every few frames so that the
// cartridges see presses, releases and steady buttons alike.
class TRecordingHost final : public IFramePresenter, public IMessagePump {
 public:
  TRecordingHost(Machine& machine, TRunRecord& record) : machine_(machine), record_(record) {}
  void PresentFrame(const TFrameBuffer& frame) override { record_.Frames.push_back(frame); }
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

TRunRecord RunCartridge(const fs::path& rom, bool exactSteps) {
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
  machine.ExactSteps = exactSteps;

  emulator->LoadCartridge(copy.string());
  record.BatteryRam.assign(std::begin(machine.BatteryRam), std::end(machine.BatteryRam));
  record.WorkRam.assign(std::begin(machine.WorkRam), std::end(machine.WorkRam));
  emulator->FreeRom();
  record.Log = log.Lines;
  record.Midi = midi.Messages;
  return record;
}

void ExpectSameRuns(const fs::path& rom) {
  const TRunRecord stepped = RunCartridge(rom, true);
  const TRunRecord skipped = RunCartridge(rom, false);
  ASSERT_EQ(stepped.VerticalBlanks.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(skipped.VerticalBlanks.size(), stepped.VerticalBlanks.size());
  for (std::size_t frame = 0; frame < stepped.VerticalBlanks.size(); ++frame) {
    ASSERT_EQ(skipped.VerticalBlanks[frame], stepped.VerticalBlanks[frame])
        << "registers at the vertical blank of frame " << frame;
  }
  ASSERT_EQ(skipped.Frames.size(), stepped.Frames.size());
  for (std::size_t frame = 0; frame < stepped.Frames.size(); ++frame) {
    ASSERT_TRUE(skipped.Frames[frame].Pixels == stepped.Frames[frame].Pixels)
        << "presented frame " << frame;
  }
  EXPECT_EQ(skipped.Log, stepped.Log);
  EXPECT_EQ(skipped.Midi, stepped.Midi);
  EXPECT_EQ(skipped.BatteryRam, stepped.BatteryRam);
  EXPECT_EQ(skipped.WorkRam, stepped.WorkRam);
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

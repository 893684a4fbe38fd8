// The machine's side of the run loop's fast-forward of idle loops: the ticks it calls quiet
// change nothing but the line counter, and its probe answers every access as the machine would,
// changes nothing in it, and refuses each access whose effect it cannot take back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "cartridge/Cartridge.h"
#include "cartridge/Mapper.h"
#include "cpu/NamedCases.h"
#include "machine/Machine.h"
#include "machine/MachineProbe.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

class CountingHost final : public IFramePresenter, public IMessagePump {
 public:
  void PresentFrame(const TFrameBuffer&) override { ++Presents; }
  void ProcessMessages() override { ++Pumps; }
  int Presents = 0;
  int Pumps = 0;
};

// Everything a tick may change besides the line counter.
struct TClockState {
  std::uint8_t PpuStatus, ScrollChanged, BandScrollX, BandScrollY;
  std::int32_t FrameSkip, BandStart, Sprite0Line;
  bool operator==(const TClockState&) const = default;
};

TClockState ClockStateOf(const Machine& m) {
  return {m.PpuStatus, m.ScrollChanged, m.BandScrollX, m.BandScrollY,
          m.FrameSkip, m.BandStart,     m.Sprite0Line};
}

struct TClockSetting {
  std::uint8_t Mask;
  std::int32_t Sprite0Line;
  std::uint8_t ScrollChanged;
  std::int32_t FrameSkip;
};

class QuietLinesTest : public ::testing::Test {
 protected:
  QuietLinesTest() {
    machine->Host.Display = &host;
    machine->Host.Pump = &host;
    machine->Host.Log = &log;
    machine->Pads.Input[0] = &input;
    machine->EmulationRunning = true;
    for (int k = 0; k < 8; ++k) {
      machine->Board.Banks.PatternPages[k] =
          TPage{machine->VideoMemory, std::uint32_t(k * 0x400), 0x3FF};
    }
    std::mt19937 random(3);
    for (std::uint8_t& b : machine->VideoMemory) b = std::uint8_t(random() & 0x3F);
  }

  void Set(std::int32_t line, const TClockSetting& setting) {
    machine->LineCounter = line;
    machine->PpuMask = setting.Mask;
    machine->PpuControl = 0xC0;  // NMIs on the vertical blank and the sprite-0 line
    machine->Sprite0Line = setting.Sprite0Line;
    machine->ScrollChanged = setting.ScrollChanged;
    machine->FrameSkip = setting.FrameSkip;
    machine->PpuStatus = 0x00;
  }

  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  CountingHost host;
  test::TLogRecorder log;
  test::TFixedInput input;
};

// From every line and in every setting of the clock that decides what a tick does.
TEST_F(QuietLinesTest, QuietTicksOnlyCountAndCanBePassedAtOnce) {
  const TClockSetting settings[] = {
      {0x00, 120, 0, 0}, {0x18, 120, 0, 0}, {0x18, 8, 0, 2},   {0x18, 238, 0, 1},
      {0x18, 250, 0, 0}, {0x08, 120, 1, 0}, {0x18, 120, 1, 2},
  };
  for (const TClockSetting& setting : settings) {
    for (std::int32_t line = 0; line < 244; ++line) {
      Set(line, setting);
      const std::int32_t quiet = machine->QuietLinesAhead();
      const TClockState before = ClockStateOf(*machine);
      const auto pixels = machine->FrameBuffer.Pixels;
      for (std::int32_t tick = 0; tick < quiet; ++tick) {
        ASSERT_EQ(machine->ScanlineTick(), ikNone) << "from line " << line;
      }
      EXPECT_EQ(machine->LineCounter, (line + quiet) % 244);
      EXPECT_EQ(ClockStateOf(*machine), before) << "from line " << line;
      EXPECT_TRUE(machine->FrameBuffer.Pixels == pixels) << "from line " << line;
      // Passing the quiet lines in one step leaves what the ticks leave.
      Set(line, setting);
      machine->PassQuietLines(quiet);
      EXPECT_EQ(machine->LineCounter, (line + quiet) % 244);
      EXPECT_EQ(ClockStateOf(*machine), before) << "from line " << line;
    }
  }
  EXPECT_EQ(host.Presents, 0);
  EXPECT_EQ(host.Pumps, 0);
  EXPECT_EQ(input.Polls, 0);
  EXPECT_TRUE(log.Lines.empty());
}

TEST_F(QuietLinesTest, StretchEndsAtTheNextLineWithWorkOfItsOwn) {
  struct TCase {
    std::int32_t Line;
    TClockSetting Setting;
    std::int32_t Quiet;
  };
  const TCase cases[] = {
      {1, {0x08, 120, 0, 0}, 236},  // lines 2 to 237, then the end of the picture
      {237, {0x08, 120, 0, 0}, 0},  // line 238 draws or counts the frames skipped
      {238, {0x08, 120, 0, 0}, 1},  // line 239, then the vertical blank
      {240, {0x08, 120, 0, 0}, 3},  // lines 241 to 243, then the start of the frame
      {1, {0x18, 100, 0, 0}, 98},   // the sprite-0 line comes first
      {101, {0x18, 100, 0, 0}, 136},
      {1, {0x08, 120, 1, 0}, 0},  // a scroll change closes its band at once
      {241, {0x08, 120, 1, 0}, 2},
  };
  for (const TCase& c : cases) {
    Set(c.Line, c.Setting);
    EXPECT_EQ(machine->QuietLinesAhead(), c.Quiet) << "from line " << c.Line;
  }
}

// --- The probe ----------------------------------------------------------------------------------

enum class TAccess { Read, Write };

struct TProbeCase {
  const char* Name;
  TAccess Kind;
  std::uint16_t Address;
  std::uint8_t Status;  // $2002 before the access
  bool Refused;
};

void PrintTo(const TProbeCase& c, std::ostream* out) {
  *out << c.Name;
}

// Two machines with the same battery cartridge, the same memories and registers: the probe
// steps on one, the other does the access itself.
struct TProbedMachines {
  TProbedMachines() {
    for (Machine* m : {probed.get(), direct.get()}) {
      m->Host.Log = m == probed.get() ? &probedLog : &directLog;
      m->Board.Banks.PrgImage = test::BuildInes(1, 0);
      m->Board.Banks.PrgImage.erase(m->Board.Banks.PrgImage.begin(),
                                    m->Board.Banks.PrgImage.begin() + 16);
      m->Board.Banks.SetCpuPage(0, TPage{m->WorkRam, 0, 0x7FF});
      m->Board.Banks.SetCpuPage(3, TPage{m->BatteryRam, 0, 0x1FFF});
      TCartridgeInfo info;
      info.PrgPages = 1;
      SelectMapper(*m, info);
      std::mt19937 random(7);
      for (std::uint8_t& b : m->WorkRam) b = std::uint8_t(random() & 0xFF);
      for (std::uint8_t& b : m->BatteryRam) b = std::uint8_t(random() & 0xFF);
      for (std::uint8_t& b : m->VideoMemory) b = std::uint8_t(random() & 0xFF);
      m->Pads.PadButtons[0] = 0x5A;
      m->Pads.PadButtons[1] = 0xC3;
      m->Sound.ApuLatch[0x15] = 0x0F;
    }
  }
  void SetStatus(std::uint8_t status) { probed->PpuStatus = direct->PpuStatus = status; }

  std::unique_ptr<Machine> probed = std::make_unique<Machine>();
  std::unique_ptr<Machine> direct = std::make_unique<Machine>();
  test::TLogRecorder probedLog;
  test::TLogRecorder directLog;
};

// What the probe may change nothing of.
bool SameMemoriesAndRegisters(const Machine& a, const Machine& b) {
  return std::memcmp(a.WorkRam, b.WorkRam, sizeof a.WorkRam) == 0 &&
         std::memcmp(a.BatteryRam, b.BatteryRam, sizeof a.BatteryRam) == 0 &&
         std::memcmp(a.VideoMemory, b.VideoMemory, sizeof a.VideoMemory) == 0 &&
         std::memcmp(a.SpriteMemory, b.SpriteMemory, sizeof a.SpriteMemory) == 0 &&
         std::memcmp(a.Sound.ApuLatch, b.Sound.ApuLatch, sizeof a.Sound.ApuLatch) == 0 &&
         a.PpuStatus == b.PpuStatus && a.PpuControl == b.PpuControl && a.PpuMask == b.PpuMask &&
         a.VramAddress == b.VramAddress && a.ScrollToggle == b.ScrollToggle &&
         a.ScrollChanged == b.ScrollChanged && a.DiscardRead == b.DiscardRead &&
         a.OamAddress == b.OamAddress && a.Pads.Strobe == b.Pads.Strobe &&
         a.Pads.PadBitIndex[0] == b.Pads.PadBitIndex[0] &&
         a.Pads.PadBitIndex[1] == b.Pads.PadBitIndex[1];
}

class MachineProbeAccess : public testing::TestWithParam<TProbeCase> {};

TEST_P(MachineProbeAccess, AnswersAsTheMachineOrRefuses) {
  const TProbeCase& c = GetParam();
  TProbedMachines machines;
  machines.SetStatus(c.Status);
  TMachineProbe probe(*machines.probed);

  if (c.Kind == TAccess::Read) {
    const std::uint8_t value = probe.BusRead(c.Address);
    if (!c.Refused) {
      EXPECT_EQ(value, machines.direct->BusRead(c.Address));
    }
  } else {
    probe.BusWrite(c.Address, 0x5C);
  }

  EXPECT_EQ(probe.Refused(), c.Refused);
  TProbedMachines untouched;
  untouched.SetStatus(c.Status);
  EXPECT_TRUE(SameMemoriesAndRegisters(*machines.probed, *untouched.probed));
  EXPECT_TRUE(machines.probedLog.Lines.empty());
}

const TProbeCase kProbeCases[] = {
    {"ReadOfWorkRam", TAccess::Read, 0x0005, 0x00, false},
    {"ReadOfAWorkRamMirror", TAccess::Read, 0x1805, 0x00, false},
    {"ReadOfBatteryRam", TAccess::Read, 0x6123, 0x00, false},
    {"ReadOfRom", TAccess::Read, 0xC123, 0x00, false},
    {"ReadOfTheStatusWithNothingToClear", TAccess::Read, 0x2002, 0x10, false},
    {"ReadOfTheStatusThatClearsTheVerticalBlank", TAccess::Read, 0x2002, 0x80, true},
    {"ReadOfTheStatusThatClearsTheSprite0Hit", TAccess::Read, 0x2002, 0x40, true},
    {"ReadOfVideoMemory", TAccess::Read, 0x2007, 0x00, true},
    {"ReadOfAStatusMirrorThatLogs", TAccess::Read, 0x200A, 0x00, true},
    {"ReadOfAWriteOnlyRegister", TAccess::Read, 0x2000, 0x00, true},
    {"ReadOfAnUnansweredAddress", TAccess::Read, 0x5000, 0x00, true},
    {"ReadOfTheSoundLatch", TAccess::Read, 0x4015, 0x00, false},
    {"ReadOfController1", TAccess::Read, 0x4016, 0x00, false},
    {"ReadOfController2", TAccess::Read, 0x4017, 0x00, false},
    {"WriteToWorkRam", TAccess::Write, 0x0105, 0x00, false},
    {"WriteToBatteryRam", TAccess::Write, 0x7FFF, 0x00, false},
    {"WriteOfTheControllerStrobe", TAccess::Write, 0x4016, 0x00, false},
    {"WriteToThePictureControl", TAccess::Write, 0x2000, 0x00, true},
    {"WriteToTheScroll", TAccess::Write, 0x2005, 0x00, true},
    {"WriteToVideoMemory", TAccess::Write, 0x2007, 0x00, true},
    {"WriteOfSpriteDma", TAccess::Write, 0x4014, 0x00, true},
    {"WriteToASoundRegister", TAccess::Write, 0x4003, 0x00, true},
    {"WriteToTheFrameCounter", TAccess::Write, 0x4017, 0x00, true},
    {"WriteToAnUnansweredAddress", TAccess::Write, 0x5000, 0x00, true},
    {"WriteToTheMapper", TAccess::Write, 0x8000, 0x00, true},
};

INSTANTIATE_TEST_SUITE_P(Accesses, MachineProbeAccess, testing::ValuesIn(kProbeCases),
                         test::TCaseName());

TEST(MachineProbe, SeesItsOwnWritesThroughEveryMirrorAndFetch) {
  TProbedMachines machines;
  TMachineProbe probe(*machines.probed);
  const std::uint8_t old = machines.probed->WorkRam[0x123];
  probe.BusWrite(0x0123, static_cast<std::uint8_t>(old + 1));
  EXPECT_EQ(probe.BusRead(0x1923), old + 1);
  EXPECT_EQ(probe.BusFetch(0x0923), old + 1);
  EXPECT_EQ(machines.probed->WorkRam[0x123], old);
  EXPECT_FALSE(probe.LeavesBusUnchanged());
  probe.BusWrite(0x1123, old);  // the old value again, through another mirror
  EXPECT_TRUE(probe.LeavesBusUnchanged());
  EXPECT_FALSE(probe.Refused());
}

// A read-out of the controller shifts the port; only a strobe and all eight reads take it back
// to where it was.
TEST(MachineProbe, ControllerReadOutIsUndoneOnlyWhenComplete) {
  for (int reads = 1; reads <= 8; ++reads) {
    TProbedMachines machines;
    TMachineProbe probe(*machines.probed);
    probe.BusWrite(0x4016, 1);
    probe.BusWrite(0x4016, 0);
    std::uint8_t buttons = 0;
    for (int bit = 0; bit < reads; ++bit) {
      buttons = static_cast<std::uint8_t>(buttons | (probe.BusRead(0x4016) & 1) << bit);
    }
    EXPECT_EQ(buttons, 0x5A & ((1 << reads) - 1));
    EXPECT_EQ(probe.LeavesBusUnchanged(), reads == 8) << reads << " reads";
    EXPECT_EQ(machines.probed->Pads.PadBitIndex[0], 0);
  }
  TProbedMachines machines;
  TMachineProbe probe(*machines.probed);
  probe.BusRead(0x4016);  // a read alone, as a loop that waits on a button does
  EXPECT_FALSE(probe.LeavesBusUnchanged());
}

}  // namespace
}  // namespace zarvex

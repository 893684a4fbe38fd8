// Our own cartridge reads both controllers in its NMI, as games do; the keys and scripts of the
// host reach it through the key tables, the poll at line 240 and the ports.
#include <gtest/gtest.h>

#include <functional>

#include "machine/ControllerPorts.h"
#include "machine/Machine.h"
#include "shell/Emulator.h"
#include "shell/KeyBinding.h"
#include "shell/ScriptedControllers.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

constexpr std::uint16_t kPad1History = 0x300;
constexpr std::uint16_t kPad2History = 0x400;
constexpr std::uint16_t kNinthRead1 = 0x12;
constexpr std::uint16_t kNinthRead2 = 0x13;
constexpr std::uint16_t kNmis = 0x14;
constexpr std::uint16_t kAllReads = 0x15;

class PadCartridgeTest : public ::testing::Test {
 protected:
  // Runs pad_ports.nes until it has read the controllers in `frames` frames; beforePoll(f) sets
  // up the input of frame f. The pump stops the run in the frame after the last one read, whose
  // NMI the stop takes the place of.
  void Run(int frames, const std::function<void(int)>& beforePoll) {
    machine.Host.Log = &log;
    machine.Host.Pump = &pump;
    int frame = 0;
    beforePoll(frame);
    pump.OnMessages = [&] {
      if (++frame > frames) {
        pump.Running = false;
      } else {
        beforePoll(frame);
      }
    };
    TEmulator& session = rig.emulator;
    session.LoadCartridge(test::TestRom("pad_ports"));
    ASSERT_TRUE(session.CartridgeStarted());
    ASSERT_EQ(machine.WorkRam[kNmis], frames) << "one NMI per frame";
  }
  std::uint8_t Pad1(int frame) const { return machine.WorkRam[kPad1History + frame]; }
  std::uint8_t Pad2(int frame) const { return machine.WorkRam[kPad2History + frame]; }

  test::TEmulatorRig rig;
  Machine& machine = rig.machine;
  test::TLogRecorder log;
  test::TScriptedPump pump{machine};
};

TEST_F(PadCartridgeTest, HeldKeysReachTheProgramInTheFrameOfTheirPoll) {
  TSettings settings;
  settings.Pad2Keys = {87, 83, 65, 68, 75, 76, 80, 79};  // W S A D, K L, P O
  TKeyboardState keys;
  TInputComponent pad1(keys);
  TInputComponent pad2(keys);
  BindControllers(settings, pad1, pad2);
  machine.Pads.Input[0] = &pad1;
  machine.Pads.Input[1] = &pad2;

  Run(4, [&](int frame) {
    keys.ReleaseAll();
    if (frame == 1) {
      keys.Press(33);  // Page Up: A on controller 1
      keys.Press(13);  // Enter: Start on controller 1
      keys.Press(83);  // S: Down on controller 2
      keys.Press(79);  // O: Select on controller 2
    }
    if (frame == 3) {
      keys.Press(33);
      keys.Press(68);  // D: Right on controller 2
    }
  });
  EXPECT_EQ(Pad1(0), 0);
  EXPECT_EQ(Pad1(1), PadButtonA | PadButtonStart);
  EXPECT_EQ(Pad2(1), PadButtonDown | PadButtonSelect);
  EXPECT_EQ(Pad1(2), 0);
  EXPECT_EQ(Pad2(2), 0);
  EXPECT_EQ(Pad1(3), PadButtonA);
  EXPECT_EQ(Pad2(3), PadButtonRight);
  EXPECT_EQ(machine.WorkRam[kNinthRead1], 1) << "the ninth read is A again";
  EXPECT_EQ(machine.WorkRam[kNinthRead2], 0);
  EXPECT_EQ(machine.WorkRam[kAllReads], 1) << "the reads set bit 0 only";
}

TEST_F(PadCartridgeTest, AScriptPlaysIntoBothControllers) {
  TScriptedControllers pads(TInputScript::Parse("2 1 START\n"
                                                "3 2 SELECT\n"
                                                "4 1 A RIGHT\n"
                                                "5 2 UP DOWN\n"
                                                "6 1 -\n"),
                            TSettings{});
  machine.Pads.Input[0] = &pads.Controller(0);
  machine.Pads.Input[1] = &pads.Controller(1);
  Run(8, [&](int frame) { pads.SetFrame(frame); });

  const std::uint8_t start = PadButtonStart;
  const std::uint8_t aRight = PadButtonA | PadButtonRight;
  const std::uint8_t pad1[8] = {0, 0, start, start, aRight, aRight, 0, 0};
  const std::uint8_t upDown = PadButtonUp | PadButtonDown;
  const std::uint8_t select = PadButtonSelect;
  const std::uint8_t pad2[8] = {0, 0, 0, select, select, upDown, upDown, upDown};
  for (int frame = 0; frame < 8; ++frame) {
    EXPECT_EQ(Pad1(frame), pad1[frame]) << "frame " << frame;
    EXPECT_EQ(Pad2(frame), pad2[frame]) << "frame " << frame;
  }
  EXPECT_EQ(machine.WorkRam[kNinthRead1], 0);
}

}  // namespace
}  // namespace zarvex

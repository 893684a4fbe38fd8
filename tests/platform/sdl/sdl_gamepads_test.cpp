// The gamepads on SDL's own virtual devices: a game controller's buttons, D-pad and stick, a
// joystick without a mapping with its hat, turbo, plugging in and out, two pads on two
// controllers, remaps per model through the store, the user's mapping lines, and the frame a
// press reaches the game in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "machine/ControllerPorts.h"
#include "machine/Machine.h"
#include "platform/sdl/GamepadMappingLines.h"
#include "platform/sdl/SdlGamepads.h"
#include "platform/sdl/VirtualPad.h"
#include "shell/Emulator.h"
#include "shell/KeyBinding.h"
#include "shell/SettingsStore.h"
#include "support/FakeSettingsStore.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

using test::TVirtualPad;

constexpr TInputStates kUp = InputState(InputUp);
constexpr TInputStates kDown = InputState(InputDown);
constexpr TInputStates kLeft = InputState(InputLeft);
constexpr TInputStates kRight = InputState(InputRight);
// The four pad buttons have consecutive input numbers from InputButton1 on, in the order A, B,
// Select, Start. An unmapped joystick's button n gives the state InputButton1 + n, so its button 3
// is expected to give kStart.
constexpr TInputStates kA = InputState(InputButton1);
constexpr TInputStates kB = InputState(InputButton1 + 1);
constexpr TInputStates kSelect = InputState(InputButton1 + 2);
constexpr TInputStates kStart = InputState(InputButton1 + 3);

// Each test gets its own start of SDL's controller subsystem, a fresh folder and an empty log. The
// virtual pads and the TSdlGamepads are locals of the test body, so they are gone before TearDown
// shuts the subsystem down.
class SdlGamepadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint has to come before the subsystem starts, so that SDL's HIDAPI drivers are already
    // off when it looks for devices.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // The tests take the virtual pad to be device 0 and the first one handed to controller 0. A
    // real device would take that place, so the test is skipped instead of failing.
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is plugged in";
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

  // No mapping file: the folder is a fresh temporary one.
  std::unique_ptr<TSdlGamepads> MakePads() {
    // A test that wants mapping lines has to write this file into dir, and set the environment
    // variable, before this call, because the lines are read while the object is being made.
    return std::make_unique<TSdlGamepads>((dir.Path() / GamepadMappingFileName).string(), log);
  }

  test::TTempDir dir;
  test::TLogRecorder log;
};

// No TSdlGamepads takes part here. The test checks what the later ones rest on: SDL itself takes
// the virtual device for a game controller, with no mapping line added for it.
TEST_F(SdlGamepadsTest, AVirtualGameControllerIsMappedByItsType) {
  TVirtualPad pad(TVirtualPad::GameController);
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  EXPECT_TRUE(SDL_IsGameController(0));
  EXPECT_GT(SDL_GameControllerNumMappings(), 0) << "SDL's built-in mappings";
}

TEST_F(SdlGamepadsTest, GameControllerButtonsAndDpadByPosition) {
  TVirtualPad pad(TVirtualPad::GameController);
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  auto pads = MakePads();
  IJoystickReader& reader = pads->Controller(0);
  struct Case {
    SDL_GameControllerButton button;
    TInputStates states;
  };
  // SDL names the buttons after the Xbox layout, so its B is the right-hand button and gives the
  // pad's A, while its A at the bottom gives the pad's B. The last three rows are buttons that the
  // default layout leaves without a use.
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_B, kA},  // east
      {SDL_CONTROLLER_BUTTON_A, kB},  // south
      {SDL_CONTROLLER_BUTTON_BACK, kSelect},
      {SDL_CONTROLLER_BUTTON_START, kStart},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, kUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
      {SDL_CONTROLLER_BUTTON_GUIDE, 0},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0},
  };
  EXPECT_EQ(reader.Read(), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    // The virtual device only stores the new state until SDL's next joystick update. The test
    // never asks for that update, so Read has to bring it about before it looks at the buttons.
    pad.Button(c.button, true);
    EXPECT_EQ(reader.Read(), c.states);
    pad.Button(c.button, false);
    EXPECT_EQ(reader.Read(), 0u);
  }
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(reader.Read(), kA | kLeft | kStart);
}

TEST_F(SdlGamepadsTest, LeftStickGivesDirectionsOutsideTheDeadZone) {
  TVirtualPad pad(TVirtualPad::GameController);
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  auto pads = MakePads();
  IJoystickReader& reader = pads->Controller(0);
  struct Case {
    Sint16 x, y;
    TInputStates states;
  };
  // A direction counts only when the axis is strictly beyond StickDeadZone, and the last row needs
  // that zone to be at least 3000. SDL's y axis grows downwards, so a positive y is down. The
  // value -32768 has no positive counterpart in 16 bits, so a sign change in that type would go
  // wrong on it.
  const Case cases[] = {
      {0, 0, 0},
      {StickDeadZone, -StickDeadZone, 0},  // at the edge: still inside
      {StickDeadZone + 1, 0, kRight},
      {-StickDeadZone - 1, 0, kLeft},
      {0, StickDeadZone + 1, kDown},
      {0, -StickDeadZone - 1, kUp},
      {-32768, 32767, kLeft | kDown},
      {3000, -3000, 0},  // a worn stick resting off centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
    EXPECT_EQ(reader.Read(), c.states);
  }
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the right stick moves nothing
  EXPECT_EQ(reader.Read(), 0u);
}

TEST_F(SdlGamepadsTest, UnmappedJoystickKeepsThePlainRulesAndAddsItsHat) {
  TVirtualPad pad(TVirtualPad::PlainWithHat);
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(0));
  auto pads = MakePads();
  IJoystickReader& reader = pads->Controller(0);
  struct Case {
    Uint8 hat;
    Sint16 x;
    int button;  // -1: none
    TInputStates states;
  };
  // Hat values are bit masks, so SDL_HAT_RIGHTDOWN gives two directions at once. Hat and axes are
  // merged: in the row with SDL_HAT_DOWN and -32768, down comes from the hat and left from the
  // axis.
  const Case cases[] = {
      {SDL_HAT_CENTERED, 0, -1, 0},
      {SDL_HAT_UP, 0, -1, kUp},
      {SDL_HAT_RIGHTDOWN, 0, -1, kRight | kDown},
      {SDL_HAT_LEFTUP, 0, -1, kLeft | kUp},
      {SDL_HAT_CENTERED, 33, -1, kRight},  // no dead zone on the axes, as before
      {SDL_HAT_DOWN, -32768, -1, kDown | kLeft},
      {SDL_HAT_CENTERED, 0, 0, kA},
      {SDL_HAT_CENTERED, 0, 3, kStart},
      {SDL_HAT_CENTERED, 0, 6, InputState(InputButton1 + 6)},  // buttons by number, as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.hat} << " " << c.x << " " << c.button);
    // Hat and axis are set anew in every row, so nothing is left over from the row before. Only
    // the button needs a release of its own, which the next row's Read picks up.
    pad.Hat(c.hat);
    pad.Axis(0, c.x);
    if (c.button >= 0) pad.Button(c.button, true);
    EXPECT_EQ(reader.Read(), c.states);
    if (c.button >= 0) pad.Button(c.button, false);
  }
}

TEST_F(SdlGamepadsTest, TurboButtonsPressAndReleaseOnAlternatePolls) {
  TVirtualPad pad(TVirtualPad::GameController);
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  auto pads = MakePads();
  IJoystickReader& reader = pads->Controller(0);
  struct Case {
    SDL_GameControllerButton button;
    TInputStates states;
  };
  for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_Y, kA}, Case{SDL_CONTROLLER_BUTTON_X, kB}}) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    pad.Button(c.button, true);
    // Polls 0, 2 and 4 give the button and polls 1, 3 and 5 give nothing. The phase moves on with
    // each Read, so an additional Read anywhere in a turbo test shifts what is expected.
    for (int poll = 0; poll < 6; ++poll) EXPECT_EQ(reader.Read(), poll % 2 == 0 ? c.states : 0);
    pad.Button(c.button, false);
    EXPECT_EQ(reader.Read(), 0u);
    // Six held polls and one released poll have gone by, so this is poll 7. A phase counted over
    // all polls would be in its released half here; the expected press shows that the phase starts
    // again with each new press.
    pad.Button(c.button, true);
    EXPECT_EQ(reader.Read(), c.states) << "held again: pressed at once";
    pad.Button(c.button, false);
    // The result is of no interest, but the reader has to see the release, or the next case would
    // not begin with a fresh press.
    reader.Read();
  }
  // The plain button held beside its turbo stays down.
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
  EXPECT_EQ(reader.Read(), kA);
  // This second poll is the one that matters: the turbo is in its released half, so A comes from
  // the plain button alone.
  EXPECT_EQ(reader.Read(), kA);
}

TEST_F(SdlGamepadsTest, APadPluggedInAfterStartDrivesAndUnpluggingReleasesAtOnce) {
  auto pads = MakePads();
  IJoystickReader& reader = pads->Controller(0);
  EXPECT_EQ(reader.Read(), 0u);
  EXPECT_TRUE(pads->ConnectedPads().empty());

  // SDL gives a device that is plugged in again a new instance ID, so the second round works only
  // if the reader has let go of the first device and does not depend on its ID.
  for (int plug = 0; plug < 2; ++plug) {
    SCOPED_TRACE(plug == 0 ? "first plug" : "plugged in again");
    TVirtualPad pad(TVirtualPad::GameController);
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    // The buttons go down before the reader has seen the device, so a single Read must both take
    // up the new pad and report its state.
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(reader.Read(), kA | kRight) << "at the next poll";
    ASSERT_EQ(pads->ConnectedPads().size(), 1u);
    pad.Unplug();  // with the buttons held
    EXPECT_EQ(reader.Read(), 0u);
    EXPECT_TRUE(pads->ConnectedPads().empty());
  }
}

TEST_F(SdlGamepadsTest, TwoPadsDriveTwoControllersAndKeepThemAcrossUnplugging) {
  auto pads = MakePads();
  IJoystickReader& first = pads->Controller(0);
  IJoystickReader& second = pads->Controller(1);
  // Held by pointer so that reset() can unplug it in the middle of the test. The different product
  // numbers give the two pads different GUIDs, which is checked below.
  auto one = std::make_unique<TVirtualPad>(TVirtualPad::GameController, "Pad one", 1);
  TVirtualPad two(TVirtualPad::GameController, "Pad two", 2);
  ASSERT_TRUE(one->Plugged() && two.Plugged()) << SDL_GetError();
  ASSERT_NE(one->Guid(), two.Guid());
  one->Button(SDL_CONTROLLER_BUTTON_B, true);
  two.Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(first.Read(), kA);
  EXPECT_EQ(second.Read(), kStart);

  // The second player's pad stays the second controller's when the first one goes.
  one.reset();
  EXPECT_EQ(first.Read(), 0u);
  EXPECT_EQ(second.Read(), kStart);
  // The same name and product as the first pad, so it counts as the same model. It takes the free
  // controller 0 and leaves the second player's alone. It presses A where the old pad held B, so a
  // state left over from the old pad would show as kA instead of kB.
  TVirtualPad back(TVirtualPad::GameController, "Pad one", 1);
  back.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(first.Read(), kB);
  EXPECT_EQ(second.Read(), kStart);
}

TEST_F(SdlGamepadsTest, AChosenPadDrivesItsControllerByGuidThenByName) {
  auto pads = MakePads();
  TVirtualPad one(TVirtualPad::GameController, "Pad one", 1);
  TVirtualPad two(TVirtualPad::GameController, "Pad two", 2);
  ASSERT_TRUE(one.Plugged() && two.Plugged()) << SDL_GetError();
  // Both buttons stay down for the whole test and serve as marks: kA means that pad one drives the
  // controller, kStart that pad two does.
  one.Button(SDL_CONTROLLER_BUTTON_B, true);
  two.Button(SDL_CONTROLLER_BUTTON_START, true);
  struct Case {
    const char* title;
    std::array<TGamepadChoice, 2> choices;
    TInputStates first, second;
  };
  // The rows share one TSdlGamepads and build on each other. The last row therefore expects the
  // swapped order that the rows before it left behind, not the order in which the pads were
  // plugged in.
  const Case cases[] = {
      {"default order", {}, kA, kStart},
      {"pad two for controller 1", {TGamepadChoice{two.Guid(), ""}, {}}, kStart, kA},
      {"pad one for controller 2", {TGamepadChoice{}, {one.Guid(), ""}}, kStart, kA},
      {"by name when no GUID matches",
       {TGamepadChoice{"0300000000000000000000000000dead", "Pad two"}, {}},
       kStart,
       kA},
      {"a chosen pad not there: each keeps its pad",
       {TGamepadChoice{}, {"03000000", "Gone"}},
       kStart,
       kA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    pads->Configure(c.choices, {});
    EXPECT_EQ(pads->Controller(0).Read(), c.first);
    EXPECT_EQ(pads->Controller(1).Read(), c.second);
  }
}

TEST_F(SdlGamepadsTest, ARemapIsKeptPerModelThroughTheStore) {
  TVirtualPad one(TVirtualPad::GameController, "Pad one", 1);
  TVirtualPad two(TVirtualPad::GameController, "Pad two", 2);
  ASSERT_TRUE(one.Plugged() && two.Plugged()) << SDL_GetError();
  TSettings saved;
  // The remap starts from the default layout and changes two entries, so the other buttons must go
  // on working as before. It is stored under pad one's GUID, and pad two keeps the default layout.
  TPadLayout remap = GameControllerLayout;
  remap[PadActionA] = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
  remap[PadActionTurboA] = NoPadButton;
  SetGamepadMap(saved.GamepadMaps, one.Guid(), remap);
  test::TFakeStore store;
  ASSERT_TRUE(SaveSettings(store, saved));
  TSettings loaded;
  ASSERT_TRUE(LoadSettings(store, loaded, log));
  EXPECT_EQ(loaded.GamepadMaps, saved.GamepadMaps);
  EXPECT_TRUE(log.Lines.empty());

  auto pads = MakePads();
  pads->Configure(loaded.Gamepads, loaded.GamepadMaps);
  struct Case {
    SDL_GameControllerButton button;
    TInputStates first, second;  // what the remapped pad one and the default pad two give
  };
  // Both pads press the same button in each row. SDL's B gives nothing on pad one, whose A has
  // moved to the left shoulder, but still gives A on pad two. SDL's A gives B on both, since that
  // entry was not changed.
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kA, 0},
      {SDL_CONTROLLER_BUTTON_B, 0, kA},
      {SDL_CONTROLLER_BUTTON_Y, 0, kA},  // turbo A: off on one, its first poll on two
      {SDL_CONTROLLER_BUTTON_A, kB, kB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    one.Button(c.button, true);
    two.Button(c.button, true);
    EXPECT_EQ(pads->Controller(0).Read(), c.first);
    EXPECT_EQ(pads->Controller(1).Read(), c.second);
    one.Button(c.button, false);
    two.Button(c.button, false);
    // These reads let both controllers see the release, so that a turbo begun in one row does not
    // carry its phase into the next.
    pads->Controller(0).Read();
    pads->Controller(1).Read();
  }
}

TEST_F(SdlGamepadsTest, MappingLinesLoadButADamagedOneIsSkippedWithOneLine) {
  TVirtualPad pad(TVirtualPad::PlainWithHat, "Unknown pad", 7);
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(0));
  // Buttons 0-3 of the unknown pad as east, south, Back and Start.
  const std::string good = pad.Guid() + ",Unknown pad,b:b0,a:b1,back:b2,start:b3,dpup:h0.1," +
                           "dpdown:h0.4,dpleft:h0.8,dpright:h0.2,platform:" + SDL_GetPlatform() +
                           ",";
  {
    std::ofstream file(dir.Path() / GamepadMappingFileName);
    file << "# mappings of this machine\n"
         << "not a mapping line\n"
         << "\n"
         << "03000000ffff00000000000000000000,Elsewhere,a:b0,platform:Nowhere,\n"
         << good << "\n";
  }
  const char* previous = std::getenv("SDL_GAMECONTROLLERCONFIG");
  // Copied before setenv, which may invalidate the text that getenv returned. Afterwards the
  // pointer serves only to tell a variable that was unset from one that was empty. The environment
  // belongs to the whole process, so later tests need the old state back.
  const std::string kept = previous != nullptr ? previous : "";
  setenv("SDL_GAMECONTROLLERCONFIG", "03000000,damaged too", 1);
  auto pads = MakePads();
  if (previous != nullptr) {
    setenv("SDL_GAMECONTROLLERCONFIG", kept.c_str(), 1);
  } else {
    unsetenv("SDL_GAMECONTROLLERCONFIG");
  }

  ASSERT_EQ(log.Lines.size(), 2u);
  EXPECT_NE(log.Lines[0].find("line 2 of \"" + (dir.Path() / GamepadMappingFileName).string()),
            std::string::npos)
      << log.Lines[0];
  EXPECT_NE(log.Lines[0].find("\"not a mapping line\""), std::string::npos) << log.Lines[0];
  EXPECT_NE(log.Lines[1].find("line 1 of \"SDL_GAMECONTROLLERCONFIG\""), std::string::npos)
      << log.Lines[1];
  EXPECT_EQ(SDL_GameControllerMappingForGUID(
                SDL_JoystickGetGUIDFromString("03000000ffff00000000000000000000")),
            nullptr)
      << "another platform's line is not added";

  // The good line after them made the unknown pad a game controller.
  IJoystickReader& reader = pads->Controller(0);
  pad.Button(0, true);
  EXPECT_EQ(reader.Read(), kA);
  pad.Button(0, false);
  pad.Button(1, true);
  pad.Hat(SDL_HAT_LEFT);
  EXPECT_EQ(reader.Read(), kB | kLeft);
}

// The pad is read at the frame's poll, so a press before it is seen by the game in that frame.
TEST_F(SdlGamepadsTest, APressReachesTheGameInTheFrameOfItsPoll) {
  TVirtualPad pad(TVirtualPad::GameController);
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  auto pads = MakePads();
  test::TEmulatorRig rig;
  Machine& machine = rig.machine;
  test::TScriptedPump pump{machine};
  machine.Host.Log = &log;
  machine.Host.Pump = &pump;
  TKeyboardState keys;
  TInputComponent pad1(keys, &pads->Controller(0));
  TInputComponent pad2(keys);
  TSettings settings;
  settings.Joy1Enabled = true;
  BindControllers(settings, pad1, pad2);
  machine.Pads.Input[0] = &pad1;
  machine.Pads.Input[1] = &pad2;

  // Before the poll of frame f: frame 1 east, frame 2 nothing, frame 3 south and right.
  const auto press = [&](int frame) {
    // Each call sets all three buttons, so moving on to a new frame also releases what the last
    // one pressed.
    pad.Button(SDL_CONTROLLER_BUTTON_B, frame == 1);
    pad.Button(SDL_CONTROLLER_BUTTON_A, frame == 3);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, frame == 3);
  };
  constexpr int kFrames = 5;
  int frame = 0;
  press(frame);
  // The state for frame 0 is set before the start, and call n of this handler sets the one for
  // frame n. The sixth call ends the run, after the five frames that are checked.
  pump.OnMessages = [&] {
    if (++frame > kFrames) {
      pump.Running = false;
    } else {
      press(frame);
    }
  };
  // This call runs the whole script, since the results are read right after it. The pump, its
  // handler and both inputs must therefore be in place before it.
  rig.emulator.LoadCartridge(test::TestRom("pad_ports"));
  ASSERT_TRUE(rig.emulator.CartridgeStarted());
  // The program leaves one byte per frame from 0x300 on. East, pressed for frame 1, must show in
  // byte 1; a press that arrived one frame late would show in byte 2, where 0 is expected.
  const std::uint8_t expected[kFrames] = {0, PadButtonA, 0, PadButtonB | PadButtonRight, 0};
  for (int f = 0; f < kFrames; ++f)
    EXPECT_EQ(machine.WorkRam[0x300 + f], expected[f]) << "frame " << f;
}

}  // namespace
}  // namespace zarvex

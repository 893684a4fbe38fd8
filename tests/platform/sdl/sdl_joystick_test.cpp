// The joystick part on SDL's own virtual joysticks: axes, buttons, plugging, and its union with
// the keyboard part.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "machine/ControllerPorts.h"
#include "machine/Machine.h"
#include "platform/sdl/SdlJoystick.h"
#include "platform/sdl/VirtualPad.h"
#include "shell/KeyBinding.h"

namespace zarvex {
namespace {

// A plain virtual joystick plugged in for the life of the object.
class TVirtualJoystick : public test::TVirtualPad {
 public:
  TVirtualJoystick() : TVirtualPad(PlainJoystick) {}
};

class SdlJoystickTest : public ::testing::Test {
 protected:
  // Every test starts from no joysticks, because the readers name devices by index and a stick
  // already present would take index 0. A skip here still runs TearDown, so each start of the
  // subsystem is paired with a quit.
  void SetUp() override {
    // Set before the subsystem starts, since SDL chooses its joystick drivers during that start.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is plugged in";
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
};

TEST_F(SdlJoystickTest, AxesTurnOnDirectionsWithoutADeadZone) {
  TSdlJoystick reader(0);
  TVirtualJoystick stick;
  ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
  const TInputStates left = InputState(InputLeft);
  const TInputStates right = InputState(InputRight);
  const TInputStates up = InputState(InputUp);
  const TInputStates down = InputState(InputDown);
  struct Case {
    Sint16 x, y, z;
    TInputStates states;
  };
  // Scaling cuts off the fraction: 33 * 1000 / 32767 is about 1.007 and gives 1, while 32 * 1000 /
  // 32767 is about 0.98 and gives 0.
  const Case cases[] = {
      {0, 0, 0, 0},
      {-32768, 0, 0, left},
      {32767, 0, 0, right},
      {0, -32768, 0, up},
      {0, 32767, 0, down},
      {-32768, 32767, 0, left | down},
      {33, -33, 0, right | up},  // the smallest positions that scale to +-1
      {-33, 33, 0, left | down},
      {32, -32, 0, 0},   // still 0 on the -1000..+1000 scale
      {0, 0, 32767, 0},  // the third axis moves nothing
  };
  // Each row sets all three axes, so no position is left over from the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
    stick.Axis(0, c.x);
    stick.Axis(1, c.y);
    stick.Axis(2, c.z);
    EXPECT_EQ(reader.Read(), c.states);
  }
}

TEST_F(SdlJoystickTest, ButtonsZeroToThirtyOneAreButton1ToButton32) {
  TSdlJoystick reader(0);
  TVirtualJoystick stick;
  ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
  for (const int button : {0, 1, 3, 4, 31}) {
    SCOPED_TRACE(button);
    stick.Button(button, true);
    EXPECT_EQ(reader.Read(), InputState(InputButton1 + button));
    stick.Button(button, false);
  }
  // One past the last button that has a state. If these wrapped round or spilled into other
  // states, the result would not be zero.
  stick.Button(32, true);
  stick.Button(33, true);
  EXPECT_EQ(reader.Read(), 0u);
}

TEST_F(SdlJoystickTest, FollowsJoysticksAsTheyArePluggedInAndOut) {
  TSdlJoystick first(0);
  TSdlJoystick second(1);
  EXPECT_EQ(first.Read(), 0u);

  // Held by pointer so that reset() can unplug it while the second stick stays plugged in.
  auto one = std::make_unique<TVirtualJoystick>();
  one->Button(0, true);
  EXPECT_EQ(first.Read(), InputState(InputButton1)) << "counts from the next poll";
  EXPECT_EQ(second.Read(), 0u) << "no second joystick yet";

  TVirtualJoystick two;
  two.Button(1, true);
  EXPECT_EQ(second.Read(), InputState(InputButton1 + 1));

  // With the first unplugged, the other one moves up to device index 0.
  one.reset();
  EXPECT_EQ(first.Read(), InputState(InputButton1 + 1));
  EXPECT_EQ(second.Read(), 0u);
  two.Unplug();
  EXPECT_EQ(first.Read(), 0u);
}

TEST_F(SdlJoystickTest, ComponentReportsTheUnionOfKeyboardAndSwitchedOnJoystick) {
  TKeyboardState keys;
  TSdlJoystick reader(0);
  TInputComponent pad(keys, &reader);
  TSettings settings;
  // Set before BindControllers, which takes the settings over into the pad. The second component
  // has no joystick and only fills the other controller's place.
  settings.Joy1Enabled = true;
  TInputComponent unused(keys);
  BindControllers(settings, pad, unused);
  Machine machine;
  machine.Pads.Input[0] = &pad;

  TVirtualJoystick stick;
  ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
  keys.Press(33);         // Page Up: A
  keys.Press(13);         // Enter: Start
  stick.Button(0, true);  // A as well
  stick.Axis(0, -32768);  // Left
  machine.Pads.PollPad();
  EXPECT_EQ(machine.Pads.PadButtons[0], PadButtonA | PadButtonStart | PadButtonLeft);

  // Left came from the joystick alone and goes. A stays, because Page Up still holds it.
  pad.JoystickEnabled = false;
  machine.Pads.PollPad();
  EXPECT_EQ(machine.Pads.PadButtons[0], PadButtonA | PadButtonStart);

  // With the keys released, only the joystick still holds A and Left, so the zero below must come
  // from InFront, which therefore silences the joystick too.
  pad.JoystickEnabled = true;
  keys.ReleaseAll();
  keys.InFront = false;
  machine.Pads.PollPad();
  EXPECT_EQ(machine.Pads.PadButtons[0], 0) << "nothing at all while another window is in front";
}

}  // namespace
}  // namespace zarvex

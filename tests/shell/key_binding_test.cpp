// Key tables, their binding from the settings, and the keyboard part of an input component.
#include <gtest/gtest.h>

#include <vector>

#include "machine/ControllerPorts.h"
#include "machine/Machine.h"
#include "shell/KeyBinding.h"

namespace zarvex {
namespace {

// Drives key presses from a fake keyboard through a key table to the states of an input component,
// and in the end to the bits a program reads from the controller ports. A table is filled first,
// by BindKey or BindControllers; then keys are pressed, and a poll turns the codes held at that
// moment into a set of states. That set stays as it is until the next poll, so a change of keys or
// of the front window is followed by a new poll before the result is compared.
constexpr int kButton3 = InputButton1 + 2;
constexpr int kButton4 = InputButton1 + 3;

// A keyboard on which every code, also 0, reports held: only the key table decides.
class EveryKeyHeld final : public IKeyboardHost {
 public:
  bool MainWindowInFront() const override { return true; }
  TKeySet HeldKeys() const override { return TKeySet().set(); }
};

TEST(BindKey, StoresUpToThreeCodesAfterClearingTheState) {
  struct Case {
    std::vector<std::int32_t> codes;
    int stored;
    std::array<std::int32_t, 3> entries;
  };
  // BindKey is expected to store codes as they come, even 0, -5 and 300; whether a code names a
  // key is settled at the poll. Of five codes the last two are dropped and the result is 3.
  const Case cases[] = {
      {{}, 0, {0, 0, 0}},
      {{13}, 1, {13, 0, 0}},
      {{65, 66, 67}, 3, {65, 66, 67}},
      {{65, 66, 67, 68, 69}, 3, {65, 66, 67}},
      {{0, -5, 300}, 3, {0, -5, 300}},
  };
  for (const Case& c : cases) {
    TKeyTable table{};
    // Old codes in the row make the zeros expected below prove that the whole row is cleared, not
    // just the entries written.
    table[5] = {7, 8, 9};
    EXPECT_EQ(BindKey(table, 5, c.codes), c.stored);
    EXPECT_EQ(table[5], c.entries);
    EXPECT_EQ(table[4], (std::array<std::int32_t, 3>{0, 0, 0}));
  }
  TKeyTable table{};
  const std::int32_t code = 13;
  // States run from 0 to InputStateCount - 1; one outside stores nothing and leaves the table
  // alone.
  EXPECT_EQ(BindKey(table, InputStateCount, std::span(&code, 1)), 0);
  EXPECT_EQ(BindKey(table, -1, std::span(&code, 1)), 0);
  EXPECT_EQ(table, TKeyTable{});
}

TEST(KeyboardPart, AnyOfAStatesCodesTurnsItOnAndOneKeyCanPressTwoButtons) {
  TKeyboardState keys;
  TInputComponent pad(keys);
  const std::int32_t enter = 13;
  const std::int32_t twoKeys[] = {65, 90};
  BindKey(pad.Keys, InputButton1, std::span(&enter, 1));
  BindKey(pad.Keys, kButton4, std::span(&enter, 1));
  BindKey(pad.Keys, InputUp, twoKeys);

  keys.Press(13);
  pad.Poll();
  EXPECT_EQ(pad.States(), InputState(InputButton1) | InputState(kButton4));
  keys.Release(13);
  keys.Press(90);
  pad.Poll();
  EXPECT_EQ(pad.States(), InputState(InputUp));
}

TEST(KeyboardPart, CodesThatNameNoKeyAreNeverHeld) {
  EveryKeyHeld keys;
  TInputComponent pad(keys);
  // 269 and 65549 would be Enter if the code were cut to a byte or a word.
  const std::vector<std::int32_t> noKeys[] = {
      {0}, {-1}, {256}, {269, 65549}, {-243, 0, 0x7FFFFFFF}};
  // -243 belongs with 269 and 65549, since cut to a byte it is 256 - 243 = 13.
  for (int i = 0; i < 5; ++i) BindKey(pad.Keys, InputUp + i, noKeys[i]);
  // 1 and 255 are the ends of the accepted range, and the 0 in front of the 1 must not hide it.
  const std::int32_t lowest[] = {0, 1};
  const std::int32_t highest[] = {255};
  BindKey(pad.Keys, InputButton1 + 1, lowest);
  BindKey(pad.Keys, kButton3, highest);
  pad.Poll();
  EXPECT_EQ(pad.States(), InputState(InputButton1 + 1) | InputState(kButton3));
}

TEST(KeyboardPart, ReportsNothingWhileAnotherWindowIsInFront) {
  TKeyboardState keys;
  TInputComponent pad(keys);
  const std::int32_t space = 32;
  BindKey(pad.Keys, kButton3, std::span(&space, 1));
  keys.Press(32);
  pad.Poll();
  ASSERT_EQ(pad.States(), InputState(kButton3));

  keys.InFront = false;
  EXPECT_EQ(pad.States(), InputState(kButton3)) << "the state set changes at a poll only";
  pad.Poll();
  EXPECT_EQ(pad.States(), 0u);
  keys.InFront = true;
  pad.Poll();
  EXPECT_EQ(pad.States(), InputState(kButton3));
}

TEST(BindControllers, DefaultKeysReachThePortsInReadOrder) {
  TKeyboardState keys;
  TInputComponent pad1(keys);
  TInputComponent pad2(keys);
  BindControllers(TSettings{}, pad1, pad2);
  Machine machine;
  machine.Pads.Input[0] = &pad1;
  machine.Pads.Input[1] = &pad2;

  // Enter is Start, the fourth bit read; Space is Select, the third.
  struct Case {
    std::int32_t code;
    int bitRead;
  };
  const Case cases[] = {{33, 0}, {34, 1}, {32, 2}, {13, 3}, {38, 4}, {40, 5}, {37, 6}, {39, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    keys.ReleaseAll();
    keys.Press(c.code);
    machine.Pads.PollPad();
    // The 1 and then the 0 strobe both controllers, so the eight reads of each port start again at
    // the first button.
    machine.BusWrite(0x4016, 1);
    machine.BusWrite(0x4016, 0);
    for (int bit = 0; bit < 8; ++bit) {
      EXPECT_EQ(machine.BusRead(0x4016), bit == c.bitRead ? 1 : 0) << "read " << bit;
      // The default keys are the same for both controllers, so the second port must give the same
      // bit.
      EXPECT_EQ(machine.BusRead(0x4017), bit == c.bitRead ? 1 : 0) << "read " << bit;
    }
  }
}

TEST(BindControllers, EachControllerGetsItsOwnKeysAndJoystickSwitchOnAClearedTable) {
  TSettings settings;
  settings.Pad2Keys = {87, 83, 65, 68, 75, 76, 0, 81};  // no Start key
  settings.Joy2Enabled = true;
  TKeyboardState keys;
  TInputComponent pad1(keys);
  TInputComponent pad2(keys);
  // Set against the settings, so that the binding has to switch it off.
  pad1.JoystickEnabled = true;
  for (auto& entries : pad2.Keys) entries = {1, 2, 3};

  BindControllers(settings, pad1, pad2);
  EXPECT_FALSE(pad1.JoystickEnabled);
  EXPECT_TRUE(pad2.JoystickEnabled);
  TKeyTable expected{};
  expected[InputUp][0] = 87;
  expected[InputDown][0] = 83;
  expected[InputLeft][0] = 65;
  expected[InputRight][0] = 68;
  expected[InputButton1][0] = 75;
  expected[InputButton1 + 1][0] = 76;
  // Select, the last of the eight codes, goes to button 3, while the 0 for Start leaves its row
  // empty.
  expected[kButton3][0] = 81;
  EXPECT_EQ(pad2.Keys, expected);

  keys.Press(13);
  keys.Press(75);
  pad1.Poll();
  pad2.Poll();
  EXPECT_EQ(PadButtonsFromStates(pad1.States()), PadButtonStart);
  EXPECT_EQ(PadButtonsFromStates(pad2.States()), PadButtonA) << "code 0 leaves Start unreachable";
}

}  // namespace
}  // namespace zarvex

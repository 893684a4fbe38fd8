#include "libretro/LibretroPad.h"

#include <array>

namespace zarvex {

namespace {

struct TPadButtonUse {
  unsigned JoypadId;
  int InputState;  // bit of the input states the controller ports turn into the button
  const char* Name;
};

// Button1-Button4 are A, B, Select, Start (PadButtonsFromStates). The frontend's A is the right
// face button and its B the bottom one, where the console's pad has them.
constexpr std::array<TPadButtonUse, 8> kButtons = {{
    {RETRO_DEVICE_ID_JOYPAD_UP, InputUp, "Up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, InputDown, "Down"},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, InputLeft, "Left"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, InputRight, "Right"},
    {RETRO_DEVICE_ID_JOYPAD_A, InputButton1, "A"},
    {RETRO_DEVICE_ID_JOYPAD_B, InputButton1 + 1, "B"},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, InputButton1 + 2, "Select"},
    {RETRO_DEVICE_ID_JOYPAD_START, InputButton1 + 3, "Start"},
}};

std::array<retro_input_descriptor, 2 * kButtons.size() + 1> MakeDescriptors() {
  std::array<retro_input_descriptor, 2 * kButtons.size() + 1> descriptors{};
  std::size_t at = 0;
  for (unsigned port = 0; port < 2; ++port) {
    for (const TPadButtonUse& button : kButtons) {
      descriptors[at++] = {port, RETRO_DEVICE_JOYPAD, 0, button.JoypadId, button.Name};
    }
  }
  return descriptors;
}

}  // namespace

void TLibretroPad::Poll() {
  states_ = 0;
  if (!connected_ || frontend_.InputState == nullptr) return;
  for (const TPadButtonUse& button : kButtons) {
    if (frontend_.InputState(port_, RETRO_DEVICE_JOYPAD, 0, button.JoypadId) != 0) {
      states_ |= TInputStates{1} << button.InputState;
    }
  }
}

const retro_input_descriptor* PadInputDescriptors() {
  static const auto descriptors = MakeDescriptors();
  return descriptors.data();
}

}  // namespace zarvex

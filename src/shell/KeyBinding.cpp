/*
 * Copies the pad keys and joystick switches from the settings into the input components. Because
 * they are copies, a changed setting takes effect only once BindControllers runs again.
 */
#include "shell/KeyBinding.h"

#include <algorithm>

namespace zarvex {

namespace {

// The input state each pad key binds to; Select is Button3 and Start Button4.
constexpr int StateOfPadKey[PadKeyCount] = {InputUp,          InputDown,        InputLeft,
                                            InputRight,       InputButton1 + 0, InputButton1 + 1,
                                            InputButton1 + 3, InputButton1 + 2};

void BindController(TInputComponent& pad, const TPadKeys& keys, bool joystickEnabled) {
  // Emptying the whole table also clears the states beyond the eight bound below, which would
  // otherwise keep their old keys.
  pad.Keys = {};
  for (int key = 0; key < PadKeyCount; ++key) {
    BindKey(pad.Keys, StateOfPadKey[key], std::span(&keys[static_cast<std::size_t>(key)], 1));
  }
  pad.JoystickEnabled = joystickEnabled;
}

}  // namespace

int BindKey(TKeyTable& table, int state, std::span<const std::int32_t> codes) {
  if (state < 0 || state >= InputStateCount) return 0;
  auto& entries = table[static_cast<std::size_t>(state)];
  // Cleared first, so that fewer than three codes leave the remaining entries at 0 and an empty
  // span unbinds the state.
  entries = {};
  const std::size_t stored = std::min(codes.size(), entries.size());
  std::copy_n(codes.begin(), stored, entries.begin());
  return static_cast<int>(stored);
}

void BindControllers(const TSettings& settings, TInputComponent& pad1, TInputComponent& pad2) {
  BindController(pad1, settings.Pad1Keys, settings.Joy1Enabled);
  BindController(pad2, settings.Pad2Keys, settings.Joy2Enabled);
}

// The joystick switches play no part here.
bool IsControllerKey(const TSettings& settings, std::int32_t code) {
  const auto bound = [code](const TPadKeys& keys) {
    return std::find(keys.begin(), keys.end(), code) != keys.end();
  };
  return bound(settings.Pad1Keys) || bound(settings.Pad2Keys);
}

}  // namespace zarvex

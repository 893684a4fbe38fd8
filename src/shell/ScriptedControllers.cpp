/*
 * Turns the script's held buttons for the current frame into key codes, which the input components
 * then read as a keyboard.
 */
#include "shell/ScriptedControllers.h"

#include <utility>

#include "shell/KeyBinding.h"

namespace zarvex {

TKeySet TScriptKeyboard::HeldKeys() const {
  const std::uint8_t held = script_.HeldPadKeys(controller_, frame_);
  TKeySet keys;
  for (int key = 0; key < PadKeyCount; ++key) {
    const std::int32_t code = keys_[static_cast<std::size_t>(key)];
    // Bit n of the script's byte is button n in TPadKey order, so 0x10 holds PadKeyA; IsKeyCode
    // keeps a code like -1 from becoming an index.
    if ((held >> key & 1) != 0 && IsKeyCode(code)) keys.set(static_cast<std::size_t>(code));
  }
  return keys;
}

// The keyboards refer to the member script_, so it must stay declared before them.
TScriptedControllers::TScriptedControllers(TInputScript script, const TSettings& settings)
    : script_(std::move(script)),
      keyboards_{TScriptKeyboard(script_, 0, settings.Pad1Keys),
                 TScriptKeyboard(script_, 1, settings.Pad2Keys)},
      pads_{TInputComponent(keyboards_[0]), TInputComponent(keyboards_[1])} {
  BindControllers(settings, pads_[0], pads_[1]);
}

void TScriptedControllers::SetFrame(std::int32_t frame) {
  keyboards_[0].SetFrame(frame);
  keyboards_[1].SetFrame(frame);
}

}  // namespace zarvex

/*
 * Rebuilds the input states from nothing at each poll, so no key or button outlasts a loss of
 * focus.
 */
#include "shell/InputComponent.h"

namespace zarvex {

void TInputComponent::Poll() {
  states_ = 0;
  if (!keyboard_.MainWindowInFront()) return;
  states_ = KeyboardStates();
  if (JoystickEnabled && joystick_ != nullptr) states_ |= joystick_->Read();
}

TInputStates TInputComponent::KeyboardStates() const {
  const TKeySet held = keyboard_.HeldKeys();
  TInputStates states = 0;
  for (int state = 0; state < InputStateCount; ++state) {
    for (const std::int32_t code : Keys[static_cast<std::size_t>(state)]) {
      // The range check must come first, because test() throws for a code above 255.
      if (IsKeyCode(code) && held.test(static_cast<std::size_t>(code))) {
        states |= InputState(state);
        break;
      }
    }
  }
  return states;
}

}  // namespace zarvex

/*
 * Turns an SDL joystick's axes and buttons, or its first hat, into input-state bits. Both
 * functions read the values of SDL's last joystick update, so the device must be open and updated
 * beforehand.
 */
#include "platform/sdl/JoystickStates.h"

#include <algorithm>

namespace zarvex {

namespace {
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kButtonStates = InputStateCount - InputButton1;  // Button1-Button32
}  // namespace

TInputStates PlainJoystickStates(SDL_Joystick* joystick) {
  TInputStates states = 0;
  // A failed query gives a negative count, which the tests and the loop below treat as nothing to
  // read.
  const int axes = SDL_JoystickNumAxes(joystick);
  if (axes > kAxisX) {
    const int x = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick, kAxisX));
    if (x < 0) states |= InputState(InputLeft);
    if (x > 0) states |= InputState(InputRight);
  }
  if (axes > kAxisY) {
    const int y = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick, kAxisY));
    if (y < 0) states |= InputState(InputUp);
    if (y > 0) states |= InputState(InputDown);
  }
  // Button 0 sets InputButton1; buttons beyond the last state have no bit and are ignored.
  const int buttons = std::min(SDL_JoystickNumButtons(joystick), kButtonStates);
  for (int button = 0; button < buttons; ++button) {
    if (SDL_JoystickGetButton(joystick, button) != 0) states |= InputState(InputButton1 + button);
  }
  return states;
}

TInputStates FirstHatStates(SDL_Joystick* joystick) {
  if (SDL_JoystickNumHats(joystick) < 1) return 0;
  const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
  TInputStates states = 0;
  // A diagonal sets two hat bits, such as up 1 and right 2 for a value of 3, so each direction is
  // tested separately.
  if ((hat & SDL_HAT_UP) != 0) states |= InputState(InputUp);
  if ((hat & SDL_HAT_DOWN) != 0) states |= InputState(InputDown);
  if ((hat & SDL_HAT_LEFT) != 0) states |= InputState(InputLeft);
  if ((hat & SDL_HAT_RIGHT) != 0) states |= InputState(InputRight);
  return states;
}

}  // namespace zarvex

// The input states of an SDL joystick read by the plain joystick rules, and of its hats.
#pragma once

#include <SDL_joystick.h>

#include "shell/InputComponent.h"

namespace zarvex {

// Axis X below/above the centre turns on Left/Right, axis Y Up/Down (axes scaled to
// -1000..+1000, no dead zone), button n (0-31) Button(n+1).
TInputStates PlainJoystickStates(SDL_Joystick* joystick);

// The directions of the joystick's first hat; none when it has no hat.
TInputStates FirstHatStates(SDL_Joystick* joystick);

inline constexpr TInputStates DirectionStates =
    InputState(InputUp) | InputState(InputDown) | InputState(InputLeft) | InputState(InputRight);

// An SDL axis position on the -1000..+1000 scale, truncated towards the centre.
constexpr int ScaleJoystickAxis(Sint16 position) {
  return position * 1000 / SDL_JOYSTICK_AXIS_MAX;
}

}  // namespace zarvex

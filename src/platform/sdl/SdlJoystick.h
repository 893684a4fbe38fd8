// The joystick part of an input component on SDL2's joystick API: the joystick at one device
// index (0 for controller 1, 1 for controller 2), followed across unplugging and plugging in.
#pragma once

#include <SDL_joystick.h>

#include "shell/InputComponent.h"

namespace zarvex {

class TSdlJoystick final : public IJoystickReader {
 public:
  // Starts SDL's joystick subsystem (SDL counts the starts); without it, Read finds nothing.
  explicit TSdlJoystick(int deviceIndex);
  ~TSdlJoystick() override;
  TSdlJoystick(const TSdlJoystick&) = delete;
  TSdlJoystick& operator=(const TSdlJoystick&) = delete;

  // Updates SDL's joystick states and device list, then reports the joystick now at the device
  // index: axis X below/above the centre turns on Left/Right, axis Y Up/Down (axes scaled to
  // -1000..+1000, no dead zone), button n (0-31) Button(n+1).
  TInputStates Read() override;

 private:
  void FollowDevice();

  int deviceIndex_;
  bool started_ = false;
  SDL_Joystick* joystick_ = nullptr;
};

// An SDL axis position on the -1000..+1000 scale, truncated towards the centre.
constexpr int ScaleJoystickAxis(Sint16 position) {
  return position * 1000 / SDL_JOYSTICK_AXIS_MAX;
}

}  // namespace zarvex

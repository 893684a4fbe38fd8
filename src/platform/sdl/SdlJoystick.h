// The joystick part of an input component on SDL2's joystick API: the joystick at one device
// index (0 for controller 1, 1 for controller 2), followed across unplugging and plugging in.
#pragma once

#include <SDL_joystick.h>

#include "platform/sdl/JoystickStates.h"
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
  // index by the plain joystick rules (PlainJoystickStates).
  TInputStates Read() override;

 private:
  void FollowDevice();

  int deviceIndex_;
  bool started_ = false;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace zarvex

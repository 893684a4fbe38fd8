#include "platform/sdl/SdlJoystick.h"

#include <SDL.h>

#include "platform/sdl/JoystickStates.h"

namespace zarvex {

TSdlJoystick::TSdlJoystick(int deviceIndex) : deviceIndex_(deviceIndex) {
  // Whether the main window is in front is the input component's rule; SDL must not mute
  // joysticks on its own.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  // States are read directly at each poll and nothing reads SDL's event queue, where joystick
  // events would only pile up.
  if (started_) SDL_JoystickEventState(SDL_IGNORE);
}

TSdlJoystick::~TSdlJoystick() {
  if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Keeps joystick_ on the device now at deviceIndex_: the indices shift when a joystick is
// unplugged, and a new one may have arrived.
void TSdlJoystick::FollowDevice() {
  const bool present = deviceIndex_ < SDL_NumJoysticks();
  const SDL_JoystickID wanted = present ? SDL_JoystickGetDeviceInstanceID(deviceIndex_) : -1;
  if (joystick_ != nullptr &&
      (!SDL_JoystickGetAttached(joystick_) || SDL_JoystickInstanceID(joystick_) != wanted)) {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }
  if (joystick_ == nullptr && present) joystick_ = SDL_JoystickOpen(deviceIndex_);
}

TInputStates TSdlJoystick::Read() {
  if (!started_) return 0;
  SDL_JoystickUpdate();  // also where SDL notices devices arriving and leaving
  FollowDevice();
  if (joystick_ == nullptr) return 0;

  return PlainJoystickStates(joystick_);
}

}  // namespace zarvex

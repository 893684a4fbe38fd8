/*
 * Keeps one SDL virtual game controller in step with a plug file: Follow attaches the pad when the
 * file has appeared and detaches it when the file is gone, with joystick_ telling which state
 * holds now.
 */
#include "platform/sdl/TestVirtualPad.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zarvex {

TTestVirtualPad::TTestVirtualPad() {
  if (const char* folder = std::getenv(TestVirtualPadVariable)) folder_ = folder;
  // The program's gamepads have started the subsystems already; this only counts one more.
  if (Active() && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) folder_.clear();
}

TTestVirtualPad::~TTestVirtualPad() {
  // A failed subsystem start cleared folder_, so the quit below matches only a start that
  // succeeded.
  if (!Active()) return;
  Unplug();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void TTestVirtualPad::Follow() {
  if (!Active()) return;
  std::ifstream file(folder_ + "/plug");
  if (!file) {
    Unplug();
  } else if (joystick_ == nullptr) {
    // The text is read only when plugging in; editing it later changes no button until the pad is
    // unplugged and plugged in again.
    std::stringstream text;
    text << file.rdbuf();
    Plug(text.str());
  }
}

void TTestVirtualPad::Plug(const std::string& buttons) {
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) return;
  id_ = SDL_JoystickGetDeviceInstanceID(index);
  joystick_ = SDL_JoystickOpen(index);
  std::istringstream names(buttons);
  std::string name;
  while (names >> name) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID)
      SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
  }
}

void TTestVirtualPad::Unplug() {
  if (joystick_ == nullptr) return;
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  // Device indices shift as devices come and go, so the pad is found by its instance id.
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == id_) SDL_JoystickDetachVirtual(index);
  }
}

}  // namespace zarvex

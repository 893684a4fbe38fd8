// A test hook, built only with -DZARVEX_TEST_HOOKS=ON (the test build): a virtual game
// controller that a test plugs in and out of the running program through a file. With
// ZARVEX_TEST_VIRTUAL_PAD naming a folder, the pad is plugged in while the file "plug" is there,
// holding the buttons its text names (SDL's names: "dpright a"), and unplugged once it is gone.
// Without the variable it does nothing.
#pragma once

#include <SDL_joystick.h>

#include <string>

namespace zarvex {

inline constexpr const char* TestVirtualPadVariable = "ZARVEX_TEST_VIRTUAL_PAD";

class TTestVirtualPad {
 public:
  TTestVirtualPad();  // reads the variable
  ~TTestVirtualPad();
  TTestVirtualPad(const TTestVirtualPad&) = delete;
  TTestVirtualPad& operator=(const TTestVirtualPad&) = delete;

  bool Active() const { return !folder_.empty(); }
  // Plugs the pad in or out as the file says; for a timer of a few per second.
  void Follow();

 private:
  void Plug(const std::string& buttons);
  void Unplug();

  std::string folder_;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

}  // namespace zarvex

// A virtual SDL device plugged in for the life of the object: a game controller of SDL's standard
// layout (buttons and axes numbered as SDL_GameControllerButton and SDL_GameControllerAxis), a
// joystick of no known kind with two axes, eight buttons and a hat, or a plain joystick with
// three axes and 34 buttons (two more than there are button states) and no hat.
#pragma once

#include <SDL.h>

#include <string>

namespace zarvex::test {

class TVirtualPad {
 public:
  enum TKind { GameController, PlainWithHat, PlainJoystick };

  explicit TVirtualPad(TKind kind, const char* name = "Virtual pad", Uint16 product = 1) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    const bool controller = kind == GameController;
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    const bool plain = kind == PlainJoystick;
    desc.naxes = controller ? SDL_CONTROLLER_AXIS_MAX : plain ? 3 : 2;
    desc.nbuttons = controller ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 : plain ? 34 : 8;
    desc.nhats = kind == PlainWithHat ? 1 : 0;
    desc.vendor_id = 0x1209;
    desc.product_id = product;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return;
    id_ = SDL_JoystickGetDeviceInstanceID(index);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    guid_ = guid;
    joystick_ = SDL_JoystickOpen(index);
  }
  ~TVirtualPad() { Unplug(); }
  TVirtualPad(const TVirtualPad&) = delete;
  TVirtualPad& operator=(const TVirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  const std::string& Guid() const { return guid_; }
  void Axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void Button(int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(joystick_, 0, value); }
  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id_) SDL_JoystickDetachVirtual(index);
    }
  }

 private:
  SDL_JoystickID id_ = -1;
  std::string guid_;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace zarvex::test

// One input component: a keyboard part driven by a key table and an optional joystick part,
// polled once per frame into the 36 input states that the controller poll turns into buttons.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "machine/InputDevice.h"

namespace zarvex {

inline constexpr int KeysPerState = 3;
inline constexpr std::int32_t FirstKeyCode = 1;
inline constexpr std::int32_t LastKeyCode = 255;

// For each input state, up to three virtual-key codes that turn it on; 0 is an empty entry.
using TKeyTable = std::array<std::array<std::int32_t, KeysPerState>, InputStateCount>;

// Bit n set: virtual-key code n is held. Bit 0 is never looked at.
using TKeySet = std::bitset<LastKeyCode + 1>;

constexpr bool IsKeyCode(std::int32_t code) {
  return code >= FirstKeyCode && code <= LastKeyCode;
}

constexpr TInputStates InputState(int state) {
  return TInputStates{1} << state;
}

// What the keyboard part asks its host: the window maps its key events to virtual-key codes;
// the runner's script and the tests supply the codes directly.
class IKeyboardHost {
 public:
  virtual ~IKeyboardHost() = default;
  virtual bool MainWindowInFront() const = 0;
  virtual TKeySet HeldKeys() const = 0;
};

// The joystick part. Read samples the device now and returns its directions and buttons as
// input states; a missing or unplugged device returns none.
class IJoystickReader {
 public:
  virtual ~IJoystickReader() = default;
  virtual TInputStates Read() = 0;
};

class TInputComponent final : public IInputDevice {
 public:
  explicit TInputComponent(const IKeyboardHost& keyboard, IJoystickReader* joystick = nullptr)
      : keyboard_(keyboard), joystick_(joystick) {}

  TKeyTable Keys{};
  bool JoystickEnabled = false;  // without a reader the switch has nothing to add

  // The union of the keyboard part and, when switched on, the joystick part; nothing at all
  // while another window is in front.
  void Poll() override;
  TInputStates States() const override { return states_; }

 private:
  TInputStates KeyboardStates() const;

  const IKeyboardHost& keyboard_;
  IJoystickReader* joystick_;
  TInputStates states_ = 0;
};

// A keyboard host whose keys are set by hand: the window's key events, or a test.
class TKeyboardState final : public IKeyboardHost {
 public:
  void Press(std::int32_t code) { Set(code, true); }
  void Release(std::int32_t code) { Set(code, false); }
  void ReleaseAll() { keys_.reset(); }

  bool InFront = true;

  bool MainWindowInFront() const override { return InFront; }
  TKeySet HeldKeys() const override { return keys_; }

 private:
  // Codes that name no key are dropped, so they can never be reported as held.
  void Set(std::int32_t code, bool held) {
    if (IsKeyCode(code)) keys_.set(static_cast<std::size_t>(code), held);
  }
  TKeySet keys_;
};

}  // namespace zarvex

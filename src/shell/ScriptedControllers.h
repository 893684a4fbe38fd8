// Plays an input script through the controllers' keyboard parts: at each frame the script holds
// the key codes that the settings bind to the buttons it names. Scripted presses thus take the
// same path as real keys (key table, input component poll, PollPad); a button whose key code
// names no key cannot be pressed by a script either.
//
// Runner wiring:
//
//   TScriptedControllers pads(TInputScript::Load(path), settings);
//   TEmulatorHost links;  // before the TEmulator is made from it
//   links.Input[0] = &pads.Controller(0);
//   links.Input[1] = &pads.Controller(1);
//   // in each frame's message pump, after `frames` frames have passed line 240:
//   pads.SetFrame(frames);
#pragma once

#include <cstdint>

#include "shell/InputComponent.h"
#include "shell/InputScript.h"
#include "shell/Settings.h"

namespace zarvex {

// The keyboard of one controller as the script has it; the window is always in front.
class TScriptKeyboard final : public IKeyboardHost {
 public:
  TScriptKeyboard(const TInputScript& script, int controller, const TPadKeys& keys)
      : script_(script), controller_(controller), keys_(keys) {}

  void SetFrame(std::int32_t frame) { frame_ = frame; }

  bool MainWindowInFront() const override { return true; }
  TKeySet HeldKeys() const override;

 private:
  const TInputScript& script_;
  int controller_;
  TPadKeys keys_;
  std::int32_t frame_ = 0;
};

// Both controllers driven by one script, bound from the settings as BindControllers binds them.
class TScriptedControllers {
 public:
  TScriptedControllers(TInputScript script, const TSettings& settings);
  TScriptedControllers(const TScriptedControllers&) = delete;
  TScriptedControllers& operator=(const TScriptedControllers&) = delete;

  // The frame whose controller poll comes next, counted from 0; 0 until told otherwise.
  void SetFrame(std::int32_t frame);

  // The input component of controller 0 or 1.
  IInputDevice& Controller(int index) { return pads_[index]; }

 private:
  TInputScript script_;
  TScriptKeyboard keyboards_[2];
  TInputComponent pads_[2];
};

}  // namespace zarvex

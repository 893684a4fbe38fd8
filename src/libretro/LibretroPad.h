// One controller read from the frontend's joypad: the eight buttons of the console's pad, each
// asked of the input callback at the frame's poll.
#pragma once

#include <libretro.h>

#include "libretro/LibretroFrontend.h"
#include "machine/InputDevice.h"

namespace zarvex {

class TLibretroPad final : public IInputDevice {
 public:
  TLibretroPad(const TLibretroFrontend& frontend, unsigned port)
      : frontend_(frontend), port_(port) {}

  // RETRO_DEVICE_NONE leaves the controller unplugged: it reports no button.
  void SetDevice(unsigned device) { connected_ = device != RETRO_DEVICE_NONE; }

  void Poll() override;
  TInputStates States() const override { return states_; }

 private:
  const TLibretroFrontend& frontend_;
  unsigned port_;
  bool connected_ = true;
  TInputStates states_ = 0;
};

// The descriptors of both pads' buttons, ended by an empty entry, as the frontend shows them.
const retro_input_descriptor* PadInputDescriptors();

}  // namespace zarvex

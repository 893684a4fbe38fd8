// The connected gamepads as the Gamepads dialog sees them: their names and models, the button
// held now for a capture, and what each button is called.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/GamepadMaps.h"

namespace zarvex {

struct TConnectedPad {
  std::string Name;
  std::string Guid;
  bool operator==(const TConnectedPad&) const = default;
};

class IGamepadSource {
 public:
  virtual ~IGamepadSource() = default;
  // In the order they were connected; the default order of the controllers.
  virtual std::vector<TConnectedPad> ConnectedPads() = 0;
  // The lowest-numbered button of the pad at that place of ConnectedPads held now, or
  // NoPadButton (also for a pad no longer there).
  virtual std::int32_t HeldButton(std::size_t pad) = 0;
  virtual std::string ButtonName(std::size_t pad, std::int32_t button) = 0;
  // The buttons of each NES button on that pad when it has no remap.
  virtual TPadLayout DefaultLayout(std::size_t pad) = 0;
};

}  // namespace zarvex

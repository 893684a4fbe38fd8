// One input component as the controller ports see it: 36 input states (0 Up, 1 Down, 2 Left,
// 3 Right, 4..35 Button1..Button32), bit n of the state set being state n.
#pragma once

#include <cstdint>

namespace zarvex {

using TInputStates = std::uint64_t;
inline constexpr int InputStateCount = 36;
inline constexpr int InputUp = 0;
inline constexpr int InputDown = 1;
inline constexpr int InputLeft = 2;
inline constexpr int InputRight = 3;
inline constexpr int InputButton1 = 4;

class IInputDevice {
 public:
  virtual ~IInputDevice() = default;
  virtual void Poll() = 0;
  virtual TInputStates States() const = 0;  // as of the last poll
};

// A device that never reports a state, for a controller with nothing attached.
IInputDevice& IdleInputDevice();

}  // namespace zarvex

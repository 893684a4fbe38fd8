// The speeds the window offers, as percents of the console's frame rate. The settings keep a
// speed as its percent, with 0 for unlimited, so a stored value reads as what it means.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zarvex {

// Runs as fast as the machine can; the pictures shown are still limited (see TFramePacer).
inline constexpr std::int32_t UnlimitedSpeed = 0;
inline constexpr std::int32_t NormalSpeed = 100;
inline constexpr std::int32_t DefaultFastForwardSpeed = 400;

// Slowest first, unlimited last: the order of the Speed menu and of stepping with - and =.
inline constexpr std::array<std::int32_t, 6> Speeds = {25, 50, 100, 200, 400, UnlimitedSpeed};

bool IsSpeed(std::int32_t percent);
// The speed `steps` places up (positive) or down the list, stopping at its ends; a percent that
// is no speed of the list steps from NormalSpeed.
std::int32_t SteppedSpeed(std::int32_t percent, int steps);
// "25 %" ... "400 %", "Unlimited".
std::string SpeedCaption(std::int32_t percent);

}  // namespace zarvex

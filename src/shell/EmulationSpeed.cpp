/*
 * Finds, steps and names speeds by their place in Speeds, not by value, since unlimited is stored
 * as 0 yet ranks highest.
 */
#include "shell/EmulationSpeed.h"

#include <algorithm>
#include <iterator>

namespace zarvex {

namespace {

int IndexOf(std::int32_t percent) {
  const auto* found = std::find(Speeds.begin(), Speeds.end(), percent);
  if (found == Speeds.end()) found = std::find(Speeds.begin(), Speeds.end(), NormalSpeed);
  return static_cast<int>(std::distance(Speeds.begin(), found));
}

}  // namespace

bool IsSpeed(std::int32_t percent) {
  return std::find(Speeds.begin(), Speeds.end(), percent) != Speeds.end();
}

std::int32_t SteppedSpeed(std::int32_t percent, int steps) {
  const int last = static_cast<int>(Speeds.size()) - 1;
  // From 400, three steps up give index 7, held at 5, unlimited; 150 counts as 100, so one step up
  // gives 200.
  const int index = std::clamp(IndexOf(percent) + steps, 0, last);
  return Speeds[static_cast<std::size_t>(index)];
}

std::string SpeedCaption(std::int32_t percent) {
  if (percent == UnlimitedSpeed) return "Unlimited";
  return std::to_string(percent) + " %";
}

}  // namespace zarvex

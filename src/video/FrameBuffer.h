// The picture as the renderer leaves it: 256 x 240 colour numbers, row 0 at the top.
#pragma once

#include <array>
#include <cstdint>

namespace zarvex {

inline constexpr int FrameWidth = 256;
inline constexpr int FrameHeight = 240;
inline constexpr std::uint8_t HiddenBackgroundColour = 63;

struct TFrameBuffer {
  std::array<std::uint8_t, FrameWidth * FrameHeight> Pixels{};

  std::uint8_t* Row(int y) { return Pixels.data() + y * FrameWidth; }
  const std::uint8_t* Row(int y) const { return Pixels.data() + y * FrameWidth; }
  std::uint8_t At(int x, int y) const { return Pixels[y * FrameWidth + x]; }
};

}  // namespace zarvex

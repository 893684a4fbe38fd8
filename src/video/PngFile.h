// Screen shots as PNG files: the frame buffer as an 8-bit palette picture with the full colour
// table, zlib-compressed, every chunk under its CRC-32.
#pragma once

#include <cstdint>
#include <vector>

#include "video/FrameBuffer.h"

namespace zarvex {

std::vector<std::uint8_t> EncodePng(const TFrameBuffer& frame);

}  // namespace zarvex

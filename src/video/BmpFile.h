// Screen shots: the frame buffer as an 8-bit BMP file with its 256-entry colour table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "video/FrameBuffer.h"

namespace zarvex {

// Writes all 240 rows, 256 x 240 pixels of one colour number each, through ColourTable().
// Throws TFileError naming the file and the reason when the file cannot be written; an existing
// file of that name is then left as it was.
void SaveFrameBufferBmp(const TFrameBuffer& frame, const std::string& path);
// The file's bytes.
std::vector<std::uint8_t> EncodeBmp(const TFrameBuffer& frame);

}  // namespace zarvex

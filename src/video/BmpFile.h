// Screen shots: the frame buffer as an 8-bit BMP file with its 256-entry colour table.
#pragma once

#include <string>

#include "video/FrameBuffer.h"

namespace zarvex {

// Writes all 240 rows, 256 x 240 pixels of one colour number each, through ColourTable().
// Throws TFileError naming the file and the reason when the file cannot be written; an existing
// file of that name is then left as it was.
void SaveFrameBufferBmp(const TFrameBuffer& frame, const std::string& path);

}  // namespace zarvex

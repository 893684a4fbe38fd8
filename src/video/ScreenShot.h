// Screen shots of the frame buffer, all 240 rows, as BMP or PNG files.
#pragma once

#include <string>

#include "video/FrameBuffer.h"

namespace zarvex {

enum class TShotFormat { Bmp, Png };

// PNG for a name ending in ".png" in any case, BMP for every other.
TShotFormat ShotFormatOf(const std::string& path);

// Throws TFileError naming the file and the reason when the file cannot be written; an existing
// file of that name is then left as it was (a device is written straight).
void SaveScreenShot(const TFrameBuffer& frame, const std::string& path, TShotFormat format);

}  // namespace zarvex

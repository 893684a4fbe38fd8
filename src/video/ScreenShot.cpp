#include "video/ScreenShot.h"

#include <filesystem>
#include <vector>

#include "base/FileIo.h"
#include "base/Text.h"
#include "video/BmpFile.h"
#include "video/PngFile.h"

namespace zarvex {

TShotFormat ShotFormatOf(const std::string& path) {
  return EndsWithIgnoringCase(path, ".png") ? TShotFormat::Png : TShotFormat::Bmp;
}

void SaveScreenShot(const TFrameBuffer& frame, const std::string& path, TShotFormat format) {
  const std::vector<std::uint8_t> bytes =
      format == TShotFormat::Png ? EncodePng(frame) : EncodeBmp(frame);
  // A file is replaced only once the new picture is complete, so a failing write never leaves
  // half a picture in place of an earlier one; a device (a screen shot to /dev/stdout) is
  // written straight.
  std::error_code error;
  const auto kind = std::filesystem::status(path, error).type();
  if (kind == std::filesystem::file_type::not_found ||
      kind == std::filesystem::file_type::regular) {
    ReplaceFile(path, bytes.data(), bytes.size());
  } else {
    WriteWholeFile(path, bytes.data(), bytes.size());
  }
}

}  // namespace zarvex

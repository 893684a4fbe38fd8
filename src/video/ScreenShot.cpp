#include "video/ScreenShot.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "base/FileIo.h"
#include "video/BmpFile.h"
#include "video/PngFile.h"

namespace zarvex {

TShotFormat ShotFormatOf(const std::string& path) {
  constexpr std::string_view kPng = ".png";
  if (path.size() < kPng.size()) return TShotFormat::Bmp;
  const std::string_view end = std::string_view(path).substr(path.size() - kPng.size());
  for (std::size_t i = 0; i < kPng.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(end[i])) != kPng[i]) return TShotFormat::Bmp;
  }
  return TShotFormat::Png;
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

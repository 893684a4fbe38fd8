#include "video/BmpFile.h"

#include <cstring>

#include "video/ScreenShot.h"
#include "video/SystemPalette.h"

namespace zarvex {
namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t PixelsAt = FileHeaderSize + InfoHeaderSize + 4 * ColourTableSize;
// One byte a pixel and 256 pixels a row: rows are already a multiple of four bytes long.
constexpr std::size_t PixelBytes = std::size_t(FrameWidth) * FrameHeight;
constexpr std::size_t FileSize = PixelsAt + PixelBytes;
// 100 dots an inch, the resolution the window's screen shots have always carried.
constexpr std::uint32_t PixelsPerMetre = 3937;

void Put16(std::uint8_t*& at, std::uint16_t value) {
  *at++ = std::uint8_t(value);
  *at++ = std::uint8_t(value >> 8);
}

void Put32(std::uint8_t*& at, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) *at++ = std::uint8_t(value >> shift);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const TFrameBuffer& frame) {
  std::vector<std::uint8_t> bytes(FileSize);
  std::uint8_t* at = bytes.data();
  *at++ = 'B';
  *at++ = 'M';
  Put32(at, FileSize);
  Put32(at, 0);  // reserved
  Put32(at, PixelsAt);

  Put32(at, InfoHeaderSize);
  Put32(at, FrameWidth);
  Put32(at, FrameHeight);  // positive: the bottom row comes first
  Put16(at, 1);            // planes
  Put16(at, 8);            // bits per pixel
  Put32(at, 0);            // no compression
  Put32(at, PixelBytes);
  Put32(at, PixelsPerMetre);
  Put32(at, PixelsPerMetre);
  Put32(at, ColourTableSize);  // colours used
  Put32(at, ColourTableSize);  // colours that matter

  // All 256 entries, also those no colour number uses, so the file always has the full table.
  for (const TColourEntry& entry : ColourTable()) {
    *at++ = entry.Blue;
    *at++ = entry.Green;
    *at++ = entry.Red;
    *at++ = 0;
  }
  for (int y = FrameHeight - 1; y >= 0; --y) {
    std::memcpy(at, frame.Row(y), FrameWidth);
    at += FrameWidth;
  }
  return bytes;
}

void SaveFrameBufferBmp(const TFrameBuffer& frame, const std::string& path) {
  SaveScreenShot(frame, path, TShotFormat::Bmp);
}

}  // namespace zarvex

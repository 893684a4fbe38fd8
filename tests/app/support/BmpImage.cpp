/*
 * Reduces a 256 x 240 8-bit BMP to data that can be compared, and converts it for viewing.
 * ReadBmpPixelIndices checks the header and copies out the colour indices without the colour
 * table, and Fnv1a64Hex shortens bytes such as these to a text of fixed length. SaveBmpAsPng
 * shares nothing with them: Qt decodes the file again there.
 */
#include "support/BmpImage.h"

#include <QImage>
#include <QString>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zarvex::test {

namespace {

// Gives the same value on hosts of either byte order. The caller must make sure that at + 3 is in
// range, as the 54-byte check below does for the header fields.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

std::vector<std::uint8_t> ReadBmpPixelIndices(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto fail = [&](const std::string& why) {
    return std::runtime_error(path.string() + ": " + why);
  };
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') throw fail("not a BMP file");
  const auto width = static_cast<std::int32_t>(Le32(bytes, 18));
  const auto height = static_cast<std::int32_t>(Le32(bytes, 22));
  if (width != kShotWidth || (height != kShotHeight && height != -kShotHeight))
    throw fail("not 256 x 240");
  if (Le16(bytes, 28) != 8 || Le32(bytes, 30) != 0) throw fail("not uncompressed 8-bit");
  // Rows of 256 one-byte pixels need no padding; a positive height stores the bottom row first.
  const std::size_t offset = Le32(bytes, 10);
  // One byte per pixel makes 61440 bytes after the offset, so with an offset of 1078 the file
  // needs at least 62518.
  if (offset + std::size_t{kShotWidth} * kShotHeight > bytes.size()) throw fail("pixels cut short");
  std::vector<std::uint8_t> pixels;
  pixels.reserve(std::size_t{kShotWidth} * kShotHeight);
  for (int y = 0; y < kShotHeight; ++y) {
    // With a positive height, output row 0 comes from stored row 239; a negative height means the
    // top row is stored first already.
    const int stored = height > 0 ? kShotHeight - 1 - y : y;
    const auto row = bytes.begin() + static_cast<std::ptrdiff_t>(
                                         offset + static_cast<std::size_t>(stored) * kShotWidth);
    pixels.insert(pixels.end(), row, row + kShotWidth);
  }
  return pixels;
}

std::string Fnv1a64Hex(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (std::uint8_t byte : bytes) {
    // FNV-1a takes the byte in before it multiplies. The product wraps modulo 2^64, and empty
    // input returns the start value.
    hash ^= byte;
    hash *= 0x100000001b3u;
  }
  // Room for 16 digits and the closing null; the zero padding keeps leading zeros.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void SaveBmpAsPng(const std::filesystem::path& bmp, const std::filesystem::path& png) {
  const QImage image(QString::fromStdString(bmp.string()), "BMP");
  if (image.isNull()) throw std::runtime_error("Qt cannot read " + bmp.string());
  if (!image.save(QString::fromStdString(png.string()), "PNG"))
    throw std::runtime_error("cannot write " + png.string());
}

}  // namespace zarvex::test

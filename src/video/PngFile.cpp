/*
 * Builds a PNG in memory: the signature, then header, palette, pixels and end chunk, each appended
 * to one growing byte vector by PutChunk. The pixels stay the frame's colour numbers, so the
 * palette has to precede them and cover every byte value.
 */
#include "video/PngFile.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "video/SystemPalette.h"

namespace zarvex {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG integers are big-endian, so the highest byte goes first: 256 is stored as 0, 0, 1, 0.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// Length, type, data, and the CRC-32 of type and data.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // An index rather than a pointer, since the inserts below may reallocate. The CRC starts here
  // and so leaves out the length.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt,
                          static_cast<uInt>(type.size() + data.size()));
  Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const TFrameBuffer& frame) {
  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());

  std::vector<std::uint8_t> header;
  Put32(header, FrameWidth);
  Put32(header, FrameHeight);
  header.insert(header.end(),
                {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);

  // All 256 entries, as the BMP's colour table has them.
  std::vector<std::uint8_t> palette;
  palette.reserve(3 * ColourTableSize);
  for (const TColourEntry& entry : ColourTable())
    palette.insert(palette.end(), {entry.Red, entry.Green, entry.Blue});
  PutChunk(out, "PLTE", palette);

  // Each row after its filter byte, 0: the colour numbers as they are.
  std::vector<std::uint8_t> rows(std::size_t(FrameWidth + 1) * FrameHeight);
  for (int y = 0; y < FrameHeight; ++y) {
    std::uint8_t* row = rows.data() + std::size_t(y) * (FrameWidth + 1);
    row[0] = 0;
    std::memcpy(row + 1, frame.Row(y), FrameWidth);
  }
  // compressBound gives the worst-case size, so the buffer has room even for rows that do not
  // shrink. compress2 then overwrites packedSize with the real length, and the vector must be cut
  // to it before PutChunk takes its size.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("the picture could not be compressed");
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace zarvex

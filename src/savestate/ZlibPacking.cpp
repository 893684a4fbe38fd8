/*
 * Wraps zlib for whole buffers in memory: packing, unpacking to a size the caller states, and a
 * running checksum. Running out of memory throws std::bad_alloc, while packed data that does not
 * match its stated size gives an empty optional, so a caller can tell bad input from a failing
 * machine.
 */
#include "ZlibPacking.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace zarvex::zlib {

namespace {

// zlib refuses a null buffer even when it is empty.
std::uint8_t kNothing = 0;

Bytef* Buffer(const std::uint8_t* data) {
  return const_cast<Bytef*>(data != nullptr ? data : &kNothing);
}

}  // namespace

std::vector<std::uint8_t> Pack(const std::uint8_t* data, std::size_t size) {
  // compressBound adds a margin to the size; this limit keeps that sum from wrapping round to a
  // buffer too small.
  if (size > std::numeric_limits<uLong>::max() / 2) throw std::length_error("zlib: too large");
  uLongf packedSize = compressBound(static_cast<uLong>(size));
  std::vector<std::uint8_t> packed(packedSize);
  const int result = compress2(packed.data(), &packedSize, Buffer(data), static_cast<uLong>(size),
                               Z_DEFAULT_COMPRESSION);
  if (result == Z_MEM_ERROR) throw std::bad_alloc();
  if (result != Z_OK) throw std::runtime_error("zlib: cannot compress");
  packed.resize(packedSize);
  return packed;
}

std::optional<std::vector<std::uint8_t>> Unpack(const std::uint8_t* packed, std::size_t packedSize,
                                                std::size_t unpackedSize) {
  if (packedSize > std::numeric_limits<uInt>::max() ||
      unpackedSize > std::numeric_limits<uInt>::max()) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> unpacked(unpackedSize);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
  stream.next_in = Buffer(packed);
  stream.avail_in = static_cast<uInt>(packedSize);
  stream.next_out = unpackedSize > 0 ? unpacked.data() : &kNothing;
  stream.avail_out = static_cast<uInt>(unpackedSize);
  // A stream longer than announced fills the buffer before its end: no Z_STREAM_END then.
  const int result = inflate(&stream, Z_FINISH);
  // Released before the result is looked at, so neither the throw nor the returns below leak the
  // inflate state.
  inflateEnd(&stream);
  if (result == Z_MEM_ERROR) throw std::bad_alloc();
  // Announced as 10 bytes, a stream of 8 ends properly but leaves avail_out at 2, and is refused.
  if (result != Z_STREAM_END || stream.avail_out != 0 || stream.avail_in != 0) return std::nullopt;
  return unpacked;
}

// Start with 0 and pass each result back in to checksum data in parts; an empty part returns crc
// unchanged.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  uLong value = crc;
  while (size > 0) {
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    value = crc32(value, Buffer(data), piece);
    data += piece;
    size -= piece;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace zarvex::zlib

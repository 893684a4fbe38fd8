// zlib streams of the state file's sections, unpacked only into a size known beforehand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zarvex::zlib {

std::vector<std::uint8_t> Pack(const std::uint8_t* data, std::size_t size);

// Exactly `unpackedSize` bytes from exactly the packed bytes, or nothing: a stream that is
// damaged, ends early, gives more bytes than that or has bytes after its end is refused. Never
// holds more than `unpackedSize` bytes, whatever the stream claims.
std::optional<std::vector<std::uint8_t>> Unpack(const std::uint8_t* packed, std::size_t packedSize,
                                                std::size_t unpackedSize);

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace zarvex::zlib

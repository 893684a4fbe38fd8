// Save-state files built by hand from the documented layout, field by field, so that the tests
// pin the layout itself and can make files no encoder writes: other versions, unknown, repeated
// or hostile sections.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "savestate/StateFile.h"

namespace zarvex::test {

struct TCraftSection {
  std::string Tag;
  std::vector<std::uint8_t> Packed;
  std::uint32_t UnpackedSize = 0;
};

inline std::vector<std::uint8_t> ZlibPacked(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> packed(size);
  compress2(packed.data(), &size, bytes.empty() ? packed.data() : bytes.data(),
            static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  packed.resize(size);
  return packed;
}

inline TCraftSection PackedSection(const std::string& tag, const std::vector<std::uint8_t>& bytes) {
  return {tag, ZlibPacked(bytes), static_cast<std::uint32_t>(bytes.size())};
}

struct TCraft {
  std::uint16_t Major = 1;
  std::uint16_t Minor = 0;
  std::uint32_t HeaderSize = 76;  // bytes beyond the known 76 are filled with 0xEE
  TStateInfo Info;
  std::vector<TCraftSection> Sections;
};

inline void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint64_t GetLe(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | in[at + i];
  return value;
}

inline std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

// Sets both checksums to match the bytes as they are, the payload's from the header's sizes.
inline void FixChecksums(std::vector<std::uint8_t>& file) {
  const std::size_t headerSize = GetLe(file, 12, 4);
  PutLe(file, 72, Crc(file.data() + headerSize, file.size() - headerSize), 4);
  PutLe(file, 16, Crc(file.data() + 20, headerSize - 20, Crc(file.data(), 16)), 4);
}

inline std::vector<std::uint8_t> Crafted(const TCraft& craft) {
  std::vector<std::uint8_t> file(craft.HeaderSize, 0xEE);
  const std::uint8_t magic[8] = {0x89, 'Z', 'X', 'S', 'T', '\r', '\n', 0x1A};
  std::copy(std::begin(magic), std::end(magic), file.begin());
  PutLe(file, 8, craft.Major, 2);
  PutLe(file, 10, craft.Minor, 2);
  PutLe(file, 12, craft.HeaderSize, 4);
  std::copy(craft.Info.Image.Sha1.begin(), craft.Info.Image.Sha1.end(), file.begin() + 20);
  PutLe(file, 40, craft.Info.Image.Size, 8);
  PutLe(file, 48, craft.Info.Frame, 8);
  PutLe(file, 56, static_cast<std::uint64_t>(craft.Info.SavedAt), 8);
  for (const TCraftSection& section : craft.Sections) {
    const std::size_t at = file.size();
    file.resize(at + 12);
    std::copy(section.Tag.begin(), section.Tag.end(), file.begin() + at);
    PutLe(file, at + 4, section.Packed.size(), 4);
    PutLe(file, at + 8, section.UnpackedSize, 4);
    file.insert(file.end(), section.Packed.begin(), section.Packed.end());
  }
  PutLe(file, 64, file.size() - craft.HeaderSize, 8);
  FixChecksums(file);
  return file;
}

}  // namespace zarvex::test

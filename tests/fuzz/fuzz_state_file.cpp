// The save-state decoder and the slot menu's peek on any bytes: as they come, and with the
// header's image, payload size and both checksums made to fit, so that the sections' own checks
// are reached too. A decoded state must encode again to a file that decodes to the same.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "savestate/StateFile.h"

namespace {

using zarvex::TImageIdentity;

std::uint64_t GetLe(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | in[at + i];
  return value;
}

void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size, uLong crc = 0) {
  return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

// The image the header names, so the check of the image passes.
TImageIdentity NamedImage(const std::vector<std::uint8_t>& file) {
  TImageIdentity image;
  if (file.size() >= 48) {
    std::memcpy(image.Sha1.data(), file.data() + 20, image.Sha1.size());
    image.Size = GetLe(file, 40, 8);
  }
  return image;
}

// The header's fields at their places in format 1 (see StateFile.h).
void MakeFit(std::vector<std::uint8_t>& file) {
  if (file.size() < 76) return;
  const std::uint64_t headerSize = GetLe(file, 12, 4);
  if (headerSize < 76 || headerSize > file.size()) return;
  PutLe(file, 64, file.size() - headerSize, 8);
  PutLe(file, 72, Crc(file.data() + headerSize, file.size() - headerSize), 4);
  PutLe(file, 16, Crc(file.data() + 20, headerSize - 20, Crc(file.data(), 16)), 4);
}

void Try(const std::vector<std::uint8_t>& file) {
  try {
    zarvex::PeekState(file.data(), file.size());
  } catch (const zarvex::TStateFormatError& error) {
    if (std::strlen(error.what()) > 200) __builtin_trap();
  }
  zarvex::TStateFile state;
  try {
    state = zarvex::DecodeState(file.data(), file.size(), NamedImage(file));
  } catch (const zarvex::TStateFormatError& error) {
    if (std::strlen(error.what()) > 200) __builtin_trap();
    return;
  }
  const std::vector<std::uint8_t> again = zarvex::EncodeState(state);
  const zarvex::TStateFile decoded = zarvex::DecodeState(again.data(), again.size(), state.Info.Image);
  if (!(decoded.Info == state.Info) || decoded.Body != state.Body ||
      decoded.Thumbnail.Pixels != state.Thumbnail.Pixels) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  Try(file);
  MakeFit(file);
  Try(file);
  return 0;
}

// The save-state file: a fixed header naming the image and the moment, a small thumbnail, and the
// machine's state as an opaque body, every part but the header compressed with zlib.
//
// Layout, all numbers little-endian:
//
//   header   magic (8 bytes), format major (u16), minor (u16), header size (u32), header CRC-32
//            (u32, over the header without this field), the image's SHA-1 (20 bytes) and size
//            (u64), the frame number (u64), the time saved (i64, seconds since 1970 UTC),
//            payload size (u64), payload CRC-32 (u32)
//   payload  sections to the end of the file, each: tag (4 bytes), packed size (u32), unpacked
//            size (u32), then the packed bytes (a zlib stream)
//
// How the format moves: the minor number grows when sections or header fields are added at the
// end; a reader takes any minor of its major, skips sections it does not know and header bytes
// beyond those it knows, and gives a missing optional section its default. The major number
// grows when anything already written changes meaning; a reader refuses a newer major.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/FileError.h"
#include "base/Sha1.h"
#include "video/FrameBuffer.h"

namespace zarvex {

inline constexpr std::uint16_t StateFormatMajor = 1;
inline constexpr std::uint16_t StateFormatMinor = 0;
// Far beyond any machine state, small enough that a hostile file cannot claim much memory.
inline constexpr std::size_t LargestStateBody = 16u << 20;
// A file of the largest body that does not compress, with room for its other sections.
inline constexpr std::size_t LargestStateFile = 32u << 20;

// The cartridge image a state belongs to.
struct TImageIdentity {
  TSha1Digest Sha1{};
  std::uint64_t Size = 0;
  bool operator==(const TImageIdentity&) const = default;
};

struct TStateInfo {
  TImageIdentity Image;
  std::uint64_t Frame = 0;
  std::int64_t SavedAt = 0;  // seconds since 1970 UTC
  bool operator==(const TStateInfo&) const = default;
};

// What a slot menu shows without unpacking the machine's state.
struct TStatePreview {
  TStateInfo Info;
  // The saved frame's colour numbers, 0-63; a blank picture when the file has none.
  TFrameBuffer Thumbnail;
};

struct TStateFile {
  TStateInfo Info;
  TFrameBuffer Thumbnail;
  std::vector<std::uint8_t> Body;
};

// A state that cannot be read back; what() is the reason alone, short enough for a status bar.
class TStateFormatError : public std::runtime_error {
 public:
  explicit TStateFormatError(const std::string& reason) : std::runtime_error(reason) {}
};

// The same about a file: what() reads `"PATH": REASON`. A TFileError, so whatever reports file
// errors reports it.
class TStateFileError : public TFileError {
 public:
  using TFileError::TFileError;
};

// The thumbnail keeps the colour numbers AND 63, the colours shown. Throws TStateFormatError
// when the body is larger than LargestStateBody.
std::vector<std::uint8_t> EncodeState(const TStateFile& state);
// Checks the whole file before anything is returned. Throws TStateFormatError for a newer
// format, a state of another image, and a truncated, damaged or hostile file.
TStateFile DecodeState(const std::uint8_t* data, std::size_t size, const TImageIdentity& image);
// The header and the thumbnail only, for any image; the body is checked against its checksum but
// not unpacked. Throws TStateFormatError as DecodeState does.
TStatePreview PeekState(const std::uint8_t* data, std::size_t size);

// Writes the file with ReplaceFile, so a failure leaves the old one as it was. Throws TFileError.
void WriteStateFile(const std::string& path, const TStateFile& state);
// Read from a regular file (a folder, a FIFO or a device is refused at once). Throw TFileError
// when it cannot be read, TStateFileError when it is no usable state.
TStateFile ReadStateFile(const std::string& path, const TImageIdentity& image);
TStatePreview PeekStateFile(const std::string& path);

}  // namespace zarvex

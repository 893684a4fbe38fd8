// Encoding and checking the save-state file (its layout is in StateFile.h).
#include "savestate/StateFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "ZlibPacking.h"
#include "base/Text.h"

namespace zarvex {

namespace {

// A high byte and both line ends, so that a 7-bit or text-mode copy shows as damage at once.
constexpr std::array<std::uint8_t, 8> kMagic = {0x89, 'Z', 'X', 'S', 'T', '\r', '\n', 0x1A};

// Offsets of the header's fields (the minor, at 10, takes no part in reading); kHeaderSize is
// this major's header, a newer minor's may be longer.
constexpr std::size_t kMajorAt = 8, kHeaderSizeAt = 12, kHeaderCrcAt = 16, kSha1At = 20,
                      kImageSizeAt = 40, kFrameAt = 48, kSavedAtAt = 56, kPayloadSizeAt = 64,
                      kPayloadCrcAt = 72, kHeaderSize = 76;
// Enough to read the magic, the version and the header's size.
constexpr std::size_t kHeaderStart = 16;
// Four bytes of tag, four of packed size and four of unpacked size.
constexpr std::size_t kSectionHeaderSize = 12;

using TTag = std::array<char, 4>;
// The tags are the file's own names for its sections: changing one would make the section in
// existing files look unknown, and it would be skipped.
constexpr TTag kThumbnailTag = {'T', 'H', 'M', 'B'};
constexpr TTag kMachineTag = {'M', 'A', 'C', 'H'};

// One byte per pixel, before packing.
constexpr std::size_t kThumbnailSize = sizeof(TFrameBuffer::Pixels);

// Appends the low bytes of value, lowest first, whatever the byte order of the host: 76 in 4 bytes
// becomes 4C 00 00 00. Higher bytes that do not fit are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Overwrites bytes that are already there and never grows the vector, so the field must have been
// put as a placeholder before.
void PutAt(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The reverse of Put: it starts at the highest byte and shifts the rest in below, so 2C 01 reads
// as 0x012C = 300. The caller checks that the bytes exist.
std::uint64_t Get(const std::uint8_t* data, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[i];
  return value;
}

// The header's checksum covers all of it but the checksum itself.
std::uint32_t HeaderCrc(const std::uint8_t* header, std::size_t headerSize) {
  // The first checksum is the starting value of the second, so the two ranges count as one run:
  // for a header of 76 bytes, 0 to 15 and 20 to 75. headerSize must be at least 20 or the
  // subtraction wraps; ReadContainer makes sure of it before calling.
  const std::uint32_t start = zlib::Crc32(0, header, kHeaderCrcAt);
  return zlib::Crc32(start, header + kHeaderCrcAt + 4, headerSize - kHeaderCrcAt - 4);
}

// The unpacked size is stored beside the packed one so that a reader can judge it before unpacking
// anything.
void PutSection(std::vector<std::uint8_t>& out, const TTag& tag, const std::uint8_t* data,
                std::size_t size) {
  const std::vector<std::uint8_t> packed = zlib::Pack(data, size);
  out.insert(out.end(), tag.begin(), tag.end());
  Put(out, packed.size(), 4);
  Put(out, size, 4);
  out.insert(out.end(), packed.begin(), packed.end());
}

// The tag has no closing zero, hence the explicit length, and one read from a file may hold
// arbitrary bytes, hence the quoting.
std::string TagText(const TTag& tag) {
  return QuotedExcerpt(std::string_view(tag.data(), 4));
}

[[noreturn]] void Refuse(const std::string& reason) {
  throw TStateFormatError(reason);
}

// needed is the least size known at that point: the fixed header's at first, later the header's
// own figure, then the end of the payload.
[[noreturn]] void CutShort(std::size_t size, std::uint64_t needed) {
  Refuse("cut short at byte " + std::to_string(size) + " of " + std::to_string(needed));
}

// Packed points into the caller's file data, so a section, and the container holding it, is valid
// only as long as that data.
struct TSection {
  TTag Tag;
  const std::uint8_t* Packed;
  std::size_t PackedSize;
  std::size_t UnpackedSize;
};

// The header and the framing of the sections, all checked; the sections are not unpacked.
struct TContainer {
  TStateInfo Info;
  std::optional<TSection> Thumbnail;
  std::optional<TSection> Machine;
};

// The checks run in an order that lets each read rely on the ones before: the size covers a field
// before it is read, and the header's checksum is verified before the fields behind it are used.
TContainer ReadContainer(const std::uint8_t* data, std::size_t size) {
  if (size == 0) Refuse("the file is empty");
  // A short file is compared only as far as it goes, so the first 5 bytes of a real state are
  // reported as cut short, not as a foreign file. The empty file, which would match here, was
  // refused above.
  if (std::memcmp(data, kMagic.data(), std::min(size, kMagic.size())) != 0) {
    Refuse("not a Zarvex save state");
  }
  if (size < kHeaderStart) CutShort(size, kHeaderSize);
  // The version comes before the header's size and checksum, since the layout beyond it is known
  // for this major only.
  const auto major = static_cast<unsigned>(Get(data + kMajorAt, 2));
  if (major > StateFormatMajor) Refuse("made by a newer Zarvex: format " + std::to_string(major));
  if (major < StateFormatMajor) {
    Refuse("of format " + std::to_string(major) + ", which this Zarvex does not read");
  }
  // A longer header is accepted, for newer minors: its extra bytes count in the checksum and are
  // otherwise ignored, and the payload starts after them.
  const std::uint64_t headerSize = Get(data + kHeaderSizeAt, 4);
  if (headerSize < kHeaderSize) {
    Refuse("damaged: the header is " + std::to_string(headerSize) + " bytes, fewer than " +
           std::to_string(kHeaderSize));
  }
  if (size < headerSize) CutShort(size, headerSize);
  if (HeaderCrc(data, headerSize) != Get(data + kHeaderCrcAt, 4)) {
    Refuse("damaged: the header's checksum does not match");
  }

  TContainer container;
  TStateInfo& info = container.Info;
  std::memcpy(info.Image.Sha1.data(), data + kSha1At, info.Image.Sha1.size());
  info.Image.Size = Get(data + kImageSizeAt, 8);
  info.Frame = Get(data + kFrameAt, 8);
  info.SavedAt = static_cast<std::int64_t>(Get(data + kSavedAtAt, 8));

  const std::uint64_t payloadSize = Get(data + kPayloadSizeAt, 8);
  // Cannot wrap: size was found to be at least headerSize above.
  const std::size_t rest = size - headerSize;
  // Compared with what is left instead of adding to headerSize, as the sum could overflow.
  // Together with the next check this leaves payloadSize equal to rest, which the code below uses
  // in its place.
  if (payloadSize > rest) {
    const std::uint64_t end = headerSize + payloadSize;
    CutShort(size, end < payloadSize ? ~std::uint64_t{0} : end);  // a hostile size may wrap
  }
  if (payloadSize < rest) {
    Refuse("damaged: " + std::to_string(rest - payloadSize) + " bytes after its end");
  }
  const std::uint8_t* payload = data + headerSize;
  if (zlib::Crc32(0, payload, rest) != Get(data + kPayloadCrcAt, 4)) {
    Refuse("damaged: the checksum of its contents does not match");
  }

  for (std::size_t at = 0; at < rest;) {
    // at never passes rest, so the subtraction cannot wrap; the same holds for the check of the
    // packed size below.
    if (rest - at < kSectionHeaderSize) Refuse("damaged: a section's header is cut off");
    TSection section;
    std::memcpy(section.Tag.data(), payload + at, 4);
    section.PackedSize = Get(payload + at + 4, 4);
    section.UnpackedSize = Get(payload + at + 8, 4);
    section.Packed = payload + at + kSectionHeaderSize;
    at += kSectionHeaderSize;
    if (section.PackedSize > rest - at) {
      Refuse("damaged: section " + TagText(section.Tag) + " runs past the end");
    }
    // Moves past the section before its tag is looked at, so skipping an unknown one still brings
    // the loop to the next header.
    at += section.PackedSize;
    // Sections of a later minor are skipped whole, however often they come.
    std::optional<TSection>* known = section.Tag == kThumbnailTag ? &container.Thumbnail
                                     : section.Tag == kMachineTag ? &container.Machine
                                                                  : nullptr;
    if (known == nullptr) continue;
    // Refused because keeping either of the two would be a guess.
    if (known->has_value()) Refuse("damaged: section " + TagText(section.Tag) + " appears twice");
    *known = section;
  }
  return container;
}

// The unpacked size comes from the file, so callers compare it with their own limit first:
// Thumbnail wants an exact size, DecodeState a largest one.
std::vector<std::uint8_t> Unpacked(const TSection& section) {
  auto unpacked = zlib::Unpack(section.Packed, section.PackedSize, section.UnpackedSize);
  if (!unpacked) {
    Refuse("damaged: section " + TagText(section.Tag) + " does not unpack to its " +
           std::to_string(section.UnpackedSize) + " bytes");
  }
  return std::move(*unpacked);
}

TFrameBuffer BlankThumbnail() {
  TFrameBuffer blank;
  blank.Pixels.fill(HiddenBackgroundColour);
  return blank;
}

// A state without a thumbnail is still valid and shows a blank picture, but a thumbnail that is
// present and wrong refuses the file.
TFrameBuffer Thumbnail(const TContainer& container) {
  if (!container.Thumbnail) return BlankThumbnail();
  const TSection& section = *container.Thumbnail;
  if (section.UnpackedSize != kThumbnailSize) {
    Refuse("damaged: the thumbnail is " + std::to_string(section.UnpackedSize) + " bytes, not " +
           std::to_string(kThumbnailSize));
  }
  const std::vector<std::uint8_t> pixels = Unpacked(section);
  // EncodeState masks its colours to 0-63, so a larger number cannot come from a thumbnail it
  // wrote.
  const auto beyond =
      std::find_if(pixels.begin(), pixels.end(), [](std::uint8_t c) { return c > 63; });
  if (beyond != pixels.end()) {
    Refuse("damaged: the thumbnail holds colour number " + std::to_string(*beyond));
  }
  TFrameBuffer thumbnail;
  std::copy(pixels.begin(), pixels.end(), thumbnail.Pixels.begin());
  return thumbnail;
}

// Rounds down to whole MiB: 1.5 MiB reads as 1 MiB.
std::string MiB(std::size_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

// Writes the header with zeros for what is not known yet, appends the packed sections, then goes
// back to fill in the sizes and checksums. A body over the limit is refused here because
// DecodeState would refuse to read it.
std::vector<std::uint8_t> EncodeState(const TStateFile& state) {
  if (state.Body.size() > LargestStateBody) {
    Refuse("the machine's state is larger than " + MiB(LargestStateBody));
  }
  // Palette bytes keep all eight bits and so does the frame buffer, but the picture shows only
  // the low six: the thumbnail keeps just those.
  TFrameBuffer thumbnail = state.Thumbnail;
  // For example 0x4F becomes 0x0F. Without this Thumbnail would refuse the file when it is read
  // back.
  for (std::uint8_t& colour : thumbnail.Pixels) colour &= 63;
  const auto& pixels = thumbnail.Pixels;

  // The order and widths of these fields must add up to the offsets at the top: 8 bytes of magic
  // put the major at 8, the minor at 10, the header's size at 12, and so on to 76.
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  Put(out, StateFormatMajor, 2);
  Put(out, StateFormatMinor, 2);
  Put(out, kHeaderSize, 4);
  Put(out, 0, 4);  // the header's checksum, once the header is whole
  out.insert(out.end(), state.Info.Image.Sha1.begin(), state.Info.Image.Sha1.end());
  Put(out, state.Info.Image.Size, 8);
  Put(out, state.Info.Frame, 8);
  Put(out, static_cast<std::uint64_t>(state.Info.SavedAt), 8);
  Put(out, 0, 8);  // the payload's size and checksum, once it is written
  Put(out, 0, 4);

  PutSection(out, kThumbnailTag, pixels.data(), pixels.size());
  PutSection(out, kMachineTag, state.Body.data(), state.Body.size());

  const std::size_t payloadSize = out.size() - kHeaderSize;
  PutAt(out, kPayloadSizeAt, payloadSize, 8);
  PutAt(out, kPayloadCrcAt, zlib::Crc32(0, out.data() + kHeaderSize, payloadSize), 4);
  // Must come last: the header's checksum covers the payload's size and checksum, filled in just
  // above.
  PutAt(out, kHeaderCrcAt, HeaderCrc(out.data(), kHeaderSize), 4);
  return out;
}

// The image is compared before anything is unpacked. A state is returned only when every check has
// passed, so a caller never receives half of one.
TStateFile DecodeState(const std::uint8_t* data, std::size_t size, const TImageIdentity& image) {
  const TContainer container = ReadContainer(data, size);
  if (container.Info.Image != image) Refuse("belongs to another image");
  TStateFile state;
  state.Info = container.Info;
  state.Thumbnail = Thumbnail(container);
  if (!container.Machine) Refuse("damaged: it holds no machine state");
  if (container.Machine->UnpackedSize > LargestStateBody) {
    Refuse("refused: its machine state would unpack to " +
           std::to_string(container.Machine->UnpackedSize) + " bytes, more than " +
           MiB(LargestStateBody));
  }
  state.Body = Unpacked(*container.Machine);
  return state;
}

// Leaves the machine state packed and does not ask which image the file belongs to; even a file
// without a machine section gives a preview here, though DecodeState refuses it.
TStatePreview PeekState(const std::uint8_t* data, std::size_t size) {
  const TContainer container = ReadContainer(data, size);
  return {container.Info, Thumbnail(container)};
}

}  // namespace zarvex

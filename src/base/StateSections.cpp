/*
 * Builds the sections in one growing buffer and reads them back through bounds-checked cursors.
 * Begin leaves a zero where the length belongs and End overwrites it once the payload is written.
 * For reading, TStateSections walks the whole buffer first, so broken framing is refused before a
 * payload is interpreted; Required then gives a reader over one payload. Sections and readers are
 * views, so the buffer must outlive them.
 */
#include "base/StateSections.h"

#include <algorithm>

namespace zarvex {

namespace {
constexpr std::size_t kSectionHeader = 8;  // tag and length

std::uint32_t ReadU32(const std::uint8_t* bytes) {
  // The top byte is widened to unsigned before its shift: as an int, 0x80 or more would run into
  // the sign bit.
  return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
         static_cast<std::uint32_t>(bytes[3]) << 24;
}
}  // namespace

std::string SectionName(TSectionTag tag) {
  std::string name;
  for (int k = 0; k < 4; ++k) {
    // The lowest byte is the first letter, matching the order in which U32 writes the tag.
    const auto c = static_cast<char>(tag >> (8 * k) & 0xFF);
    name += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void TStateWriter::Begin(TSectionTag tag) {
  U32(tag);
  // One position is remembered, so a section must be ended before the next begins; they cannot
  // nest.
  lengthAt_ = bytes_.size();
  U32(0);
}

void TStateWriter::End() {
  // The 4 is the length field itself. A first section has lengthAt_ 4; when the buffer holds 13
  // bytes, 13 - 4 - 4 gives a payload of 5.
  const auto length = static_cast<std::uint32_t>(bytes_.size() - lengthAt_ - 4);
  for (int k = 0; k < 4; ++k) bytes_[lengthAt_ + k] = static_cast<std::uint8_t>(length >> (8 * k));
}

void TStateWriter::U16(std::uint16_t value) {
  U8(static_cast<std::uint8_t>(value));
  U8(static_cast<std::uint8_t>(value >> 8));
}

void TStateWriter::U32(std::uint32_t value) {
  U16(static_cast<std::uint16_t>(value));
  U16(static_cast<std::uint16_t>(value >> 16));
}

void TStateWriter::U64(std::uint64_t value) {
  U32(static_cast<std::uint32_t>(value));
  U32(static_cast<std::uint32_t>(value >> 32));
}

void TStateWriter::Bytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void TSectionReader::Fail(const std::string& what) const {
  throw TStateError("the saved state is damaged: section " + SectionName(tag_) + ": " + what);
}

std::span<const std::uint8_t> TSectionReader::Take(std::size_t count) {
  // Compares with what is left, since at_ + count could overflow. at_ never passes the payload's
  // size, so the subtraction cannot wrap.
  if (payload_.size() - at_ < count) {
    Fail("shorter than its contents (" + std::to_string(payload_.size()) + " bytes)");
  }
  const std::span<const std::uint8_t> bytes = payload_.subspan(at_, count);
  at_ += count;
  return bytes;
}

std::uint8_t TSectionReader::U8() {
  return Take(1)[0];
}

std::uint16_t TSectionReader::U16() {
  const std::span<const std::uint8_t> b = Take(2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t TSectionReader::U32() {
  return ReadU32(Take(4).data());
}

std::uint64_t TSectionReader::U64() {
  // Read in a statement of its own: within one expression the two U32 calls could run in either
  // order and swap the halves.
  const std::uint64_t low = U32();
  return low | static_cast<std::uint64_t>(U32()) << 32;
}

void TSectionReader::Bytes(std::span<std::uint8_t> into) {
  const std::span<const std::uint8_t> bytes = Take(into.size());
  std::copy(bytes.begin(), bytes.end(), into.begin());
}

void TSectionReader::Finish() const {
  if (at_ != payload_.size()) {
    Fail("longer than its contents (" + std::to_string(payload_.size()) + " bytes, " +
         std::to_string(at_) + " expected)");
  }
}

TStateSections::TStateSections(std::span<const std::uint8_t> buffer) {
  if (buffer.empty()) throw TStateError("the saved state is empty");
  std::size_t at = 0;
  while (at < buffer.size()) {
    if (buffer.size() - at < kSectionHeader) {
      throw TStateError("the saved state is damaged: it ends inside a section header at byte " +
                        std::to_string(at));
    }
    const TSectionTag tag = ReadU32(buffer.data() + at);
    const std::uint32_t length = ReadU32(buffer.data() + at + 4);
    at += kSectionHeader;
    // Checked before the subspan below, which requires the length to fit in the buffer.
    if (buffer.size() - at < length) {
      throw TStateError("the saved state is damaged: section " + SectionName(tag) + " claims " +
                        std::to_string(length) + " bytes where " +
                        std::to_string(buffer.size() - at) + " remain");
    }
    // Only earlier sections are listed yet, so a match is a true duplicate. Refusing it leaves
    // Required a single answer for a tag.
    if (Find(tag) != nullptr) {
      throw TStateError("the saved state is damaged: section " + SectionName(tag) +
                        " appears twice");
    }
    sections_.push_back({tag, buffer.subspan(at, length)});
    at += length;
  }
}

const TStateSections::TSection* TStateSections::Find(TSectionTag tag) const {
  const auto found = std::find_if(sections_.begin(), sections_.end(),
                                  [tag](const TSection& section) { return section.Tag == tag; });
  return found == sections_.end() ? nullptr : &*found;
}

bool TStateSections::Has(TSectionTag tag) const {
  return Find(tag) != nullptr;
}

TSectionReader TStateSections::Required(TSectionTag tag) const {
  const TSection* section = Find(tag);
  if (section == nullptr) {
    throw TStateError("the saved state is incomplete: section " + SectionName(tag) + " is missing");
  }
  // The reader has its own position, so asking for the same section again starts at its front.
  return TSectionReader(tag, section->Payload);
}

}  // namespace zarvex

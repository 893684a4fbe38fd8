// The machine's saved state as a byte buffer of tagged sections: a four-letter tag, the payload's
// length and the payload, all numbers little-endian at fixed widths. Every layer writes and reads
// the sections of what it owns; a reader that meets a tag it does not know skips it, so a later
// program can add sections that an earlier one ignores. A section's layout never changes once
// released: what a later version adds goes into a new section that earlier states lack and that
// takes a default, and a layout that must change takes a new tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zarvex {

// A buffer that is no state of the loaded cartridge, or a damaged one: what() says what is wrong.
class TStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TSectionTag = std::uint32_t;

// The tag's four letters in the order they stand in the buffer.
constexpr TSectionTag SectionTag(const char (&name)[5]) {
  return static_cast<TSectionTag>(
      static_cast<std::uint8_t>(name[0]) | static_cast<std::uint8_t>(name[1]) << 8 |
      static_cast<std::uint8_t>(name[2]) << 16 |
      static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[3])) << 24);
}

// The tag as text for messages; bytes that are no printable letter as "?".
std::string SectionName(TSectionTag tag);

class TStateWriter {
 public:
  // Sections follow one another; each Begin is closed by End, which fills in the length.
  TStateWriter() = default;
  // Writes into the buffer's room from its start, so that a buffer saved into again and again
  // is allocated once.
  explicit TStateWriter(std::vector<std::uint8_t> room) : bytes_(std::move(room)) {
    bytes_.clear();
  }

  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
  void Begin(TSectionTag tag);
  void End();

  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void U64(std::uint64_t value);
  void Bytes(std::span<const std::uint8_t> bytes);

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t lengthAt_ = 0;
};

// One section's payload, read front to back. Reading past its end, or leaving bytes unread at
// Finish, is a wrong length.
class TSectionReader {
 public:
  TSectionReader(TSectionTag tag, std::span<const std::uint8_t> payload)
      : tag_(tag), payload_(payload) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::uint64_t U64();
  void Bytes(std::span<std::uint8_t> into);
  void Finish() const;

  // A refused value: the message names the section.
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  std::span<const std::uint8_t> Take(std::size_t count);

  TSectionTag tag_;
  std::span<const std::uint8_t> payload_;
  std::size_t at_ = 0;
};

// The sections of a whole buffer, checked for their framing: every length inside the buffer, no
// tag twice, at least one section.
class TStateSections {
 public:
  explicit TStateSections(std::span<const std::uint8_t> buffer);

  bool Has(TSectionTag tag) const;
  // Throws TStateError when the section is missing.
  TSectionReader Required(TSectionTag tag) const;

 private:
  struct TSection {
    TSectionTag Tag;
    std::span<const std::uint8_t> Payload;
  };
  const TSection* Find(TSectionTag tag) const;

  std::vector<TSection> sections_;
};

}  // namespace zarvex

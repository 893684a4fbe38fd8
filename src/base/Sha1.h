// SHA-1 digests, which name a cartridge image in the files made from it (a save state belongs to
// exactly one image). Not for anything that must resist a forger.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zarvex {

using TSha1Digest = std::array<std::uint8_t, 20>;

// Fed in pieces of any size; Finish() gives the digest of everything added.
class TSha1 {
 public:
  TSha1();
  void Add(const std::uint8_t* data, std::size_t size);
  TSha1Digest Finish();

 private:
  void Block(const std::uint8_t* block);

  std::array<std::uint32_t, 5> state_;
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t totalSize_ = 0;
};

TSha1Digest Sha1(const std::uint8_t* data, std::size_t size);

// Forty lower-case hex digits, as tools print digests.
std::string HexDigits(const TSha1Digest& digest);

}  // namespace zarvex

/*
 * Hashes input in 64-byte blocks. Add tops up the partly filled pending block first, then hashes
 * whole blocks straight from the caller's memory and keeps the rest, so the digest does not depend
 * on how the input was cut. Finish sends the padding through the same Add, reads the digest from
 * the state and resets the object, which can then take a new message.
 */
#include "base/Sha1.h"

#include <algorithm>
#include <cstring>

namespace zarvex {

namespace {

constexpr std::uint32_t RotateLeft(std::uint32_t value, int bits) {
  // Holds for 1 to 31 bits; with 0 the right shift would be by 32, which is undefined.
  return (value << bits) | (value >> (32 - bits));
}

}  // namespace

TSha1::TSha1() : state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void TSha1::Add(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;  // an empty vector's data() may be null, which memcpy may not be given
  totalSize_ += size;
  if (pendingSize_ > 0) {
    const std::size_t taken = std::min(size, pending_.size() - pendingSize_);
    std::memcpy(pending_.data() + pendingSize_, data, taken);
    pendingSize_ += taken;
    data += taken;
    size -= taken;
    // Still no full block: going on would overwrite the pending count with the remaining size, 0.
    if (pendingSize_ < pending_.size()) return;
    Block(pending_.data());
    pendingSize_ = 0;
  }
  for (; size >= 64; data += 64, size -= 64) Block(data);
  if (size > 0) std::memcpy(pending_.data(), data, size);
  pendingSize_ = size;
}

TSha1Digest TSha1::Finish() {
  // Taken before the padding is added, because Add counts those bytes into the total too.
  const std::uint64_t bits = totalSize_ * 8;
  // A one bit, zeros up to 8 bytes short of a block's end, then the length in bits, big-endian.
  std::array<std::uint8_t, 72> tail{};
  tail[0] = 0x80;
  // The count includes the 0x80 byte. With 3 bytes pending it is 53, and 3 + 53 + 8 fill one
  // block; with 60 pending it is 60, which fills two. The longest tail, at 56 pending, is 64 + 8 =
  // 72 bytes.
  const std::size_t zeros = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
  for (int i = 0; i < 8; ++i) tail[zeros + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Add(tail.data(), zeros + 8);
  TSha1Digest digest;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
  }
  *this = TSha1();
  return digest;
}

void TSha1::Block(const std::uint8_t* block) {
  std::array<std::uint32_t, 80> w;
  for (int i = 0; i < 16; ++i) {
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 80; ++i) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

TSha1Digest Sha1(const std::uint8_t* data, std::size_t size) {
  TSha1 sha1;
  sha1.Add(data, size);
  return sha1.Finish();
}

std::string HexDigits(const TSha1Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : digest) {
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

}  // namespace zarvex

// SHA-1 against published vectors and lengths around the block's padding, whole and in pieces.
#include "base/Sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace zarvex {
namespace {

// Hashes a table of messages with known digests, once in a single call and again through the
// incremental object with several piece sizes, and compares the hex text. Each row runs as a test
// of its own, named after the row. A last test uses one object twice to show that finishing a
// digest clears its state.
struct TSha1Case {
  const char* Name;
  std::string Message;
  const char* Digest;
};

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// GoogleTest finds this overload by the argument's namespace when it describes a parameter.
// Without it a report could spell out the message, a million characters in one row.
void PrintTo(const TSha1Case& row, std::ostream* out) {
  *out << row.Name;
}

class Sha1Vectors : public testing::TestWithParam<TSha1Case> {};

TEST_P(Sha1Vectors, WholeAndInPiecesGiveTheKnownDigest) {
  const std::vector<std::uint8_t> message = Bytes(GetParam().Message);
  EXPECT_EQ(HexDigits(Sha1(message.data(), message.size())), GetParam().Digest);
  // The sizes vary how pieces meet the 64-byte block: 63 leaves it one byte short, 64 fills it
  // exactly, and 100 fills one and starts another. An empty message makes no Add call at all.
  for (const std::size_t piece : {1u, 7u, 63u, 64u, 100u}) {
    TSha1 sha1;
    for (std::size_t at = 0; at < message.size(); at += piece) {
      sha1.Add(message.data() + at, std::min(piece, message.size() - at));
    }
    EXPECT_EQ(HexDigits(sha1.Finish()), GetParam().Digest) << "pieces of " << piece;
  }
}

// Padding adds at least nine bytes, a marker and an eight-byte length. So 55 + 9 = 64 just fits
// one block, 56 needs a second, and 120 + 9 = 129 spills into a third.
INSTANTIATE_TEST_SUITE_P(
    Sha1, Sha1Vectors,
    testing::Values(
        TSha1Case{"Empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        TSha1Case{"Abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        TSha1Case{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                  "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        TSha1Case{"Fox", "The quick brown fox jumps over the lazy dog",
                  "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        TSha1Case{"Length55", std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        TSha1Case{"Length56", std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        TSha1Case{"Length63", std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        TSha1Case{"Length64", std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        TSha1Case{"Length65", std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
        TSha1Case{"Length120", std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6"},
        TSha1Case{"MillionA", std::string(1000000, 'a'),
                  "34aa973cd4c4daa4f61eeb2bdbad27316534016f"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Sha1, FinishStartsAfresh) {
  TSha1 sha1;
  const std::vector<std::uint8_t> abc = Bytes("abc");
  sha1.Add(abc.data(), abc.size());
  // The digest is dropped on purpose; the call is made for its reset. Without that the second Add
  // would continue the first message and give the digest of "abcabc".
  sha1.Finish();
  sha1.Add(abc.data(), abc.size());
  EXPECT_EQ(HexDigits(sha1.Finish()), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace zarvex

// Save-state files on the disk: written by the safe replace, read only from regular files, and
// every failure named with the file's path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "savestate/StateFile.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

namespace fs = std::filesystem;

// The hash covers 12 bytes, the text and its terminating zero. The size is independent of the
// text, so a test can change one half of the identity and keep the other.
TImageIdentity Image() {
  const std::uint8_t text[] = "a cartridge";
  return {Sha1(text, sizeof text), 24592};
}

// The fill value tells one state from another by its first body byte. The thumbnail is always
// 0x21, which is the 33 in the table's "read 33".
TStateFile State(std::uint8_t fill) {
  TStateFile state{{Image(), 600, 1767225600}, {}, std::vector<std::uint8_t>(3000, fill)};
  state.Thumbnail.Pixels.fill(0x21);
  return state;
}

// What reading gives: the reason of a failure as what() shows it, or the body's first byte.
template <class Read>
std::string Outcome(Read read) {
  // The prefix records which exception type arrived, so a row pins the type as well as the
  // message. Any other exception escapes and fails the test.
  try {
    return "read " + std::to_string(read());
  } catch (const TStateFileError& error) {
    return std::string("state error ") + error.what();
  } catch (const TFileError& error) {
    return std::string("file error ") + error.what();
  }
}

struct TFileCase {
  const char* Name;
  std::function<void()> Make;  // makes "slot.state"
  std::string Read;            // what ReadStateFile gives
  std::string Peek;            // what PeekStateFile gives
};

void PrintTo(const TFileCase& row, std::ostream* out) {
  *out << row.Name;
}

class StateFileReading : public testing::TestWithParam<TFileCase> {};

// The temporary directory comes first, because Make and both reads use the bare name "slot.state".
TEST_P(StateFileReading, ReadsOnlyARegularFileOfThisImage) {
  test::TTempDir dir;
  GetParam().Make();
  EXPECT_EQ(Outcome([] { return ReadStateFile("slot.state", Image()).Body.at(0); }),
            GetParam().Read);
  EXPECT_EQ(Outcome([] { return PeekStateFile("slot.state").Thumbnail.Pixels[0]; }),
            GetParam().Peek);
}

// The FIFO row has no writer: a plain blocking open for reading would wait for ever, so the reader
// must find out the file's type without hanging.
INSTANTIATE_TEST_SUITE_P(
    Files, StateFileReading,
    testing::Values(
        TFileCase{"Written", [] { WriteStateFile("slot.state", State(7)); }, "read 7", "read 33"},
        TFileCase{"Missing", [] {}, "file error \"slot.state\": No such file or directory",
                  "file error \"slot.state\": No such file or directory"},
        TFileCase{"Folder", [] { fs::create_directory("slot.state"); },
                  "file error \"slot.state\": Is a directory",
                  "file error \"slot.state\": Is a directory"},
        TFileCase{"Fifo", [] { ASSERT_EQ(::mkfifo("slot.state", 0644), 0); },
                  "file error \"slot.state\": not a regular file but a FIFO (named pipe)",
                  "file error \"slot.state\": not a regular file but a FIFO (named pipe)"},
        TFileCase{"Empty", [] { test::WriteBytes("slot.state", {}); },
                  "state error \"slot.state\": the file is empty",
                  "state error \"slot.state\": the file is empty"},
        TFileCase{
            "Damaged",
            [] {
              // Damaged after encoding, so the checksums are stale. The last byte belongs to the
              // contents, so the header's own checksum still matches.
              std::vector<std::uint8_t> bytes = EncodeState(State(7));
              bytes.back() ^= 1;
              test::WriteBytes("slot.state", bytes);
            },
            "state error \"slot.state\": damaged: the checksum of its contents does not match",
            "state error \"slot.state\": damaged: the checksum of its contents does not match"},
        TFileCase{"OfAnotherImage",
                  [] {
                    // Only the size differs, 24593 against 24592, and that is enough to refuse it.
                    // Peeking takes no image to compare with and still succeeds.
                    TStateFile state = State(7);
                    state.Info.Image.Size += 1;
                    WriteStateFile("slot.state", state);
                  },
                  "state error \"slot.state\": belongs to another image", "read 33"},
        TFileCase{"TooLarge",
                  [] {
                    // A good state grown to one byte past the limit. The message names the size
                    // and not the surplus bytes, so the limit is checked before the contents.
                    test::WriteBytes("slot.state", EncodeState(State(7)));
                    fs::resize_file("slot.state", LargestStateFile + 1);
                  },
                  "state error \"slot.state\": larger than 32 MiB, no save state",
                  "state error \"slot.state\": larger than 32 MiB, no save state"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(StateFileWriting, ReplacesTheOldStateAndKeepsItWhenTheNewOneFails) {
  test::TTempDir dir;
  WriteStateFile("slot.state", State(1));
  WriteStateFile("slot.state", State(2));
  EXPECT_EQ(ReadStateFile("slot.state", Image()).Body, State(2).Body);
  const std::vector<std::uint8_t> written = test::ReadBytes("slot.state");

  // Two ways to fail: the first state is too large to encode, the second has no folder to go into.
  // Neither may touch the file already there.
  TStateFile tooLarge = State(3);
  tooLarge.Body.resize(LargestStateBody + 1);
  EXPECT_THROW(WriteStateFile("slot.state", tooLarge), TStateFileError);
  EXPECT_THROW(WriteStateFile("missing/slot.state", State(3)), TFileError);
  EXPECT_EQ(test::ReadBytes("slot.state"), written);
  // Counts the directory's entries. Just "slot.state" may remain, so neither the finished nor the
  // failed writes leave a temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zarvex

// Save-state files on the disk: written by the safe replace, read as checked regular files.
#include <algorithm>
#include <string>
#include <vector>

#include "base/FileIo.h"
#include "savestate/StateFile.h"

namespace zarvex {

namespace {

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
  TInputFile file(path);
  const auto tooLarge = [&] {
    return TStateFileError(
        path, "larger than " + std::to_string(LargestStateFile >> 20) + " MiB, no save state");
  };
  if (file.Size() > LargestStateFile) throw tooLarge();
  // One byte more than the size shows a file that grew after it was opened.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()) + 1);
  std::size_t got = file.ReadUpTo(bytes.data(), bytes.size());
  // A full buffer means there may be more to read, so it grows and reading goes on; a short read
  // ends the loop. With a reported size of 100 the buffer holds 101 bytes, and only when all are
  // filled does it become 202. The cap is one byte past LargestStateFile, enough to tell a file at
  // the limit from one beyond it.
  while (got == bytes.size() && bytes.size() <= LargestStateFile) {
    bytes.resize(std::min(bytes.size() * 2, LargestStateFile + 1));
    got += file.ReadUpTo(bytes.data() + got, bytes.size() - got);
  }
  if (got > LargestStateFile) throw tooLarge();
  bytes.resize(got);
  file.Close();
  return bytes;
}

}  // namespace

void WriteStateFile(const std::string& path, const TStateFile& state) {
  std::vector<std::uint8_t> bytes;
  try {
    // Encoding finishes before ReplaceFile is called, so a body too large to encode throws with
    // the old file untouched.
    bytes = EncodeState(state);
  } catch (const TStateFormatError& error) {
    throw TStateFileError(path, error.what());
  }
  ReplaceFile(path, bytes.data(), bytes.size());
}

TStateFile ReadStateFile(const std::string& path, const TImageIdentity& image) {
  const std::vector<std::uint8_t> bytes = ReadWhole(path);
  // Only decoding is inside the try: its errors are bare reasons that still need the path.
  try {
    return DecodeState(bytes.data(), bytes.size(), image);
  } catch (const TStateFormatError& error) {
    throw TStateFileError(path, error.what());
  }
}

TStatePreview PeekStateFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadWhole(path);
  try {
    return PeekState(bytes.data(), bytes.size());
  } catch (const TStateFormatError& error) {
    throw TStateFileError(path, error.what());
  }
}

}  // namespace zarvex

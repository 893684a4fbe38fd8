// Checked file operations. Every failure throws TFileError with the system's reason, which ends
// the operation at that step; what earlier steps did stays done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/FileError.h"

namespace zarvex {

bool FileExists(const std::string& path);

// True when both paths name one existing file, through links and other names of it.
bool SameFile(const std::string& a, const std::string& b);

// A regular file opened for reading. Anything else (a folder, a FIFO, a device) is refused at
// once with a reason naming its kind, without waiting for a writer or reading a single byte.
class TInputFile {
 public:
  explicit TInputFile(const std::string& path);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  // The file's size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Reads up to size bytes; returns how many arrived (fewer only at the end of the file).
  std::size_t ReadUpTo(std::uint8_t* data, std::size_t size);
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Replaces the file at path with the bytes so that no failure, and no other program saving the
// same file at the same moment, can leave it short or empty: the bytes go to a new file of a
// unique name created beside it (never through a link), are flushed to the disk, and the new
// file is renamed over the old one. A symbolic link is written through: the file it leads to is
// replaced, in that file's folder, and the link stays. The old file's permissions are kept.
// Anything but a regular file in the way is refused. The new file (NAME.XXXXXXXXXXXX.tmp, twelve
// hex digits) is held by the writer until it is renamed; new files of earlier saves of the same
// file that no live writer holds any more, left by a program killed in between, are removed.
void ReplaceFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Creates the file or empties it and writes the bytes, for files where a device is a fair
// target too (a screen shot to /dev/stdout). A FIFO without a reader fails instead of waiting.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// A test hook: with ZARVEX_TEST_SAVE_PAUSE naming a folder, ReplaceFile stops once its new file
// exists, creates "paused" in that folder and waits until "resume" appears there (a minute at
// most), so a test can run another save at exactly that moment.
inline constexpr const char* SavePauseVariable = "ZARVEX_TEST_SAVE_PAUSE";

}  // namespace zarvex

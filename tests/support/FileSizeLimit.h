// A full disk as the process sees it: while the object lives, no file of this process or of the
// programs it starts can grow beyond a number of bytes. Writes past it fail with EFBIG (the
// signal that would end the process is ignored meanwhile). POSIX only: elsewhere Supported() is
// false and the object does nothing, so a test skips.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarvex::test {

class TFileSizeLimit {
 public:
  static bool Supported();
  explicit TFileSizeLimit(std::size_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  std::uint64_t previousSoft_ = 0;
  std::uint64_t previousHard_ = 0;
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace zarvex::test

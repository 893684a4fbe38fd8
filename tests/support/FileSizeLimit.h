// A full disk as the process sees it: while the object lives, no file of this process or of the
// programs it starts can grow beyond a number of bytes. Writes past it fail with EFBIG (the
// signal that would end the process is ignored meanwhile).
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace zarvex::test {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(std::size_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace zarvex::test

/*
 * Lowers the process's soft RLIMIT_FSIZE on construction and puts back the limits and the SIGXFSZ
 * handler on destruction; on Windows both do nothing.
 */
#include "support/FileSizeLimit.h"

#include <csignal>
#include <stdexcept>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace zarvex::test {

#ifdef _WIN32

bool TFileSizeLimit::Supported() {
  return false;
}
TFileSizeLimit::TFileSizeLimit(std::size_t) {}
TFileSizeLimit::~TFileSizeLimit() = default;

#else

bool TFileSizeLimit::Supported() {
  return true;
}

TFileSizeLimit::TFileSizeLimit(std::size_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("getrlimit failed");
  previousSoft_ = limit.rlim_cur;
  previousHard_ = limit.rlim_max;
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit moves. The hard one stays as read, because an unprivileged process that
  // lowered it could not raise it again.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

TFileSizeLimit::~TFileSizeLimit() {
  const rlimit previous{static_cast<rlim_t>(previousSoft_), static_cast<rlim_t>(previousHard_)};
  // The limit goes back first, while the signal is still ignored.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler_);
}

#endif

}  // namespace zarvex::test

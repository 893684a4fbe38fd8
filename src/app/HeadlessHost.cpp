#include "app/HeadlessHost.h"

#include <cstdio>

namespace zarvex {

void THeadlessHost::AppendLine(std::string_view line) {
  if (quiet_) return;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void THeadlessHost::ProcessMessages() {
  ++frames_;
  if (OnFrame) OnFrame(frames_);
  if (frames_ >= frameLimit_ && OnFrameLimit) OnFrameLimit();
}

void THeadlessHost::ReportError(std::exception_ptr error) {
  if (!firstError_) firstError_ = error;
}

}  // namespace zarvex

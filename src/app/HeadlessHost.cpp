#include "app/HeadlessHost.h"

#include <cstdio>

namespace zarvex {

void THeadlessHost::TStandardOutput::AppendLine(std::string_view line) {
  if (quiet_) return;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// The frame's lines are handed on at once, so a reader at the other end of a pipe sees them as
// they come and a reader that has gone is noticed within a frame.
void THeadlessHost::ProcessMessages() {
  log_.Flush();
  std::fflush(stdout);
  ++frames_;
  if (OnFrame) OnFrame(frames_);
  if (frames_ >= frameLimit_ && OnFrameLimit) OnFrameLimit();
}

void THeadlessHost::ReportError(std::exception_ptr error) {
  errors_.push_back(error);
}

}  // namespace zarvex

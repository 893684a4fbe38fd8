#include "shell/LogTail.h"

namespace zarvex {

void TLogTail::AppendLine(std::string_view line) {
  lines_[next_].assign(line.data(), line.size());
  next_ = (next_ + 1) % lines_.size();
  if (count_ < lines_.size()) {
    ++count_;
  } else {
    ++dropped_;
  }
}

std::string DroppedLinesNote(std::uint64_t dropped) {
  return "(" + std::to_string(dropped) + (dropped == 1 ? " earlier line" : " earlier lines") +
         " dropped)";
}

}  // namespace zarvex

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
  // Appended piece by piece: GCC 12 at -O3 takes "(" + std::string for an overlapping copy.
  std::string note = "(";
  note += std::to_string(dropped);
  note += dropped == 1 ? " earlier line dropped)" : " earlier lines dropped)";
  return note;
}

}  // namespace zarvex

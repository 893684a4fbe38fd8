// The latest lines of a log on their way to a console that takes them in batches: at most a
// set number are kept, older ones only counted, so that a flood between two batches costs a
// bounded amount of memory and a bounded amount of work when the batch is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/LogSink.h"

namespace zarvex {

class TLogTail final : public ILogSink {
 public:
  explicit TLogTail(std::size_t capacity) : lines_(capacity > 0 ? capacity : 1) {}

  void AppendLine(std::string_view line) override;
  bool Empty() const { return count_ == 0; }
  // Hands the kept lines to take(std::string_view), oldest first, and empties the tail. Returns
  // how many lines came before them since the last Take and were dropped.
  template <typename Take>
  std::uint64_t TakeLines(Take&& take) {
    const std::size_t first = (next_ + lines_.size() - count_) % lines_.size();
    for (std::size_t i = 0; i < count_; ++i)
      take(std::string_view(lines_[(first + i) % lines_.size()]));
    count_ = 0;
    const std::uint64_t dropped = dropped_;
    dropped_ = 0;
    return dropped;
  }

 private:
  std::vector<std::string> lines_;  // a ring of reused buffers
  std::size_t next_ = 0;            // where the next line goes
  std::size_t count_ = 0;
  std::uint64_t dropped_ = 0;
};

// The line a console shows above its lines once earlier ones have been dropped.
std::string DroppedLinesNote(std::uint64_t dropped);

}  // namespace zarvex

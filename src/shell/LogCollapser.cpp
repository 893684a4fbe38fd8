#include "shell/LogCollapser.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace zarvex {

void TLogCollapser::AppendLine(std::string_view line) {
  if (period_ != 0) {
    // The flood's hot path: one comparison and one copy into a reused buffer. Since the lines
    // since a cycle before this one repeat exactly, the line's latest occurrence is where that
    // of the line a cycle back was, a cycle later, unless that is further back than the cycle.
    const auto period = static_cast<std::uint64_t>(period_);
    const std::size_t expected = Slot(period);
    if (line == history_[expected]) {
      const int before = earlier_[expected];
      Remember(line, hashes_[expected], before != 0 && before < period_ ? before : period_);
      if (++phase_ == period_) {
        phase_ = 0;
        ++cycles_;
      }
      return;
    }
    EndCycle(line);
    return;
  }
  const std::size_t hash = std::hash<std::string_view>{}(line);
  Remember(line, hash, LatestOccurrence(line, hash));
  UpdateRuns();
  Show(line);
  StartCycleIfShownTwice();
}

void TLogCollapser::Flush() {
  if (period_ == 0) return;
  const std::uint64_t counted = cycles_ * static_cast<std::uint64_t>(period_);
  if (counted >= 2) {
    WriteSummary();
    return;
  }
  const std::uint64_t pending = counted + static_cast<std::uint64_t>(phase_);
  ShowRecent(pending, 1);
  cycles_ = 0;
  phase_ = 0;
}

// The lines of the bucket, newest first, until one is the same or they are too far back.
int TLogCollapser::LatestOccurrence(std::string_view line, std::size_t hash) const {
  const std::uint64_t latest = bucketLatest_[hash % BucketCount];
  if (latest == 0) return 0;
  std::uint64_t distance = seen_ + 1 - latest;  // before Remember: Back(d) is d lines back
  while (distance <= MaxPeriod) {
    const std::size_t slot = Slot(distance);
    if (hashes_[slot] == hash && history_[slot] == line) return static_cast<int>(distance);
    if (bucketEarlier_[slot] == 0) return 0;
    distance += static_cast<std::uint64_t>(bucketEarlier_[slot]);
  }
  return 0;
}

void TLogCollapser::Remember(std::string_view line, std::size_t hash, int earlier) {
  const std::size_t slot = seen_ % HistorySize;
  ++seen_;
  std::uint64_t& bucket = bucketLatest_[hash % BucketCount];
  bucketEarlier_[slot] =
      bucket != 0 && seen_ - bucket <= MaxPeriod ? static_cast<int>(seen_ - bucket) : 0;
  bucket = seen_;
  history_[slot].assign(line.data(), line.size());
  hashes_[slot] = hash;
  earlier_[slot] = earlier;
}

void TLogCollapser::Show(std::string_view line) {
  sink_.AppendLine(line);
  shown_ = std::min(shown_ + 1, HistorySize);
}

void TLogCollapser::ShowRecent(std::uint64_t first, std::uint64_t last) {
  for (std::uint64_t distance = first; distance >= last && distance > 0; --distance) {
    Show(Back(distance));
  }
}

// The latest line repeats at the distances of its earlier occurrences, nearest first; the runs
// of all other periods end with it.
void TLogCollapser::UpdateRuns() {
  shortestRepeat_ = 0;
  for (std::uint64_t distance = static_cast<std::uint64_t>(earlier_[Slot(1)]);
       distance != 0 && distance <= MaxPeriod;) {
    const int period = static_cast<int>(distance);
    int& run = runs_[period];
    run = runEnd_[period] == seen_ - 1 ? std::min(run + 1, period) : 1;
    runEnd_[period] = seen_;
    if (run == period && shortestRepeat_ == 0) shortestRepeat_ = period;
    const int next = earlier_[Slot(1 + distance)];
    distance = next != 0 ? distance + static_cast<std::uint64_t>(next) : 0;
  }
}

// At the end of a cycle, whose lines did not update the runs: each run at the latest line is
// counted back from it.
void TLogCollapser::RecountRuns() {
  const std::uint64_t known = std::min<std::uint64_t>(seen_, HistorySize);
  shortestRepeat_ = 0;
  longestRepeat_ = 0;
  for (std::uint64_t distance = static_cast<std::uint64_t>(earlier_[Slot(1)]);
       distance != 0 && distance <= MaxPeriod;) {
    const std::uint64_t p = distance;
    std::uint64_t run = 0;
    while (run < p && run + p < known && SameLines(run + 1, run + 1 + p)) ++run;
    const int period = static_cast<int>(p);
    runs_[period] = static_cast<int>(run);
    runEnd_[period] = seen_;
    if (run == p) {
      if (shortestRepeat_ == 0) shortestRepeat_ = period;
      longestRepeat_ = period;
    }
    const int next = earlier_[Slot(1 + distance)];
    distance = next != 0 ? distance + static_cast<std::uint64_t>(next) : 0;
  }
}

// The shortest repeating period is the one to count: a longer one shown twice has been shown
// twice for the shorter too.
void TLogCollapser::StartCycleIfShownTwice() {
  if (shortestRepeat_ != 0 && shown_ >= 2 * shortestRepeat_) {
    period_ = shortestRepeat_;
    phase_ = 0;
    cycles_ = 0;
  }
}

void TLogCollapser::EndCycle(std::string_view line) {
  const std::uint64_t counted = cycles_ * static_cast<std::uint64_t>(period_);
  const auto held = static_cast<std::uint64_t>(phase_);
  const std::uint64_t pending = counted + held;
  const std::size_t hash = std::hash<std::string_view>{}(line);
  Remember(line, hash, LatestOccurrence(line, hash));
  RecountRuns();
  const bool longerCycle = static_cast<std::uint64_t>(longestRepeat_) > pending;
  if (counted < 2 || longerCycle) {
    ShowRecent(pending + 1, 2);
  } else {
    WriteSummary();
    ShowRecent(held + 1, 2);
  }
  period_ = 0;
  phase_ = 0;
  cycles_ = 0;
  Show(line);
  StartCycleIfShownTwice();
}

void TLogCollapser::WriteSummary() {
  char digits[24];
  summary_.assign("(the ");
  if (period_ > 1) {
    const auto end = std::to_chars(digits, digits + sizeof digits, period_).ptr;
    summary_.append(digits, end);
    summary_.append(" lines");
  } else {
    summary_.append("line");
  }
  summary_.append(" above repeated ");
  const auto end = std::to_chars(digits, digits + sizeof digits, cycles_).ptr;
  summary_.append(digits, end);
  summary_.append(cycles_ == 1 ? " more time)" : " more times)");
  sink_.AppendLine(summary_);
  cycles_ = 0;
  shown_ = 0;
}

}  // namespace zarvex

#include "shell/LogCollapser.h"

#include <algorithm>
#include <charconv>

namespace zarvex {

void TLogCollapser::AppendLine(std::string_view line) {
  if (period_ != 0) {
    // The flood's hot path: one comparison and one copy into a reused buffer.
    if (line == Back(static_cast<std::uint64_t>(period_))) {
      Remember(line);
      if (++phase_ == period_) {
        phase_ = 0;
        ++cycles_;
      }
      return;
    }
    EndCycle(line);
    return;
  }
  UpdateRuns(line);
  Remember(line);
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

void TLogCollapser::Remember(std::string_view line) {
  history_[seen_ % HistorySize].assign(line.data(), line.size());
  ++seen_;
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

void TLogCollapser::UpdateRuns(std::string_view line) {
  for (int period = 1; period <= MaxPeriod; ++period) {
    const bool repeats = seen_ >= static_cast<std::uint64_t>(period) &&
                         line == Back(static_cast<std::uint64_t>(period));
    runs_[period] = repeats ? std::min(runs_[period] + 1, period) : 0;
  }
}

void TLogCollapser::RecountRuns() {
  const std::uint64_t known = std::min<std::uint64_t>(seen_, HistorySize);
  for (int period = 1; period <= MaxPeriod; ++period) {
    const auto p = static_cast<std::uint64_t>(period);
    std::uint64_t run = 0;
    while (run < p && run + p < known && Back(run + 1) == Back(run + 1 + p)) ++run;
    runs_[period] = static_cast<int>(run);
  }
}

// Whether the latest lines show a cycle that is longer than `lines`.
bool TLogCollapser::LongerCycleSince(std::uint64_t lines) const {
  for (int period = 1; period <= MaxPeriod; ++period) {
    if (runs_[period] >= period && lines < static_cast<std::uint64_t>(period)) return true;
  }
  return false;
}

void TLogCollapser::StartCycleIfShownTwice() {
  for (int period = 1; period <= MaxPeriod; ++period) {
    if (runs_[period] >= period && shown_ >= 2 * period) {
      period_ = period;
      phase_ = 0;
      cycles_ = 0;
      return;
    }
  }
}

void TLogCollapser::EndCycle(std::string_view line) {
  const std::uint64_t counted = cycles_ * static_cast<std::uint64_t>(period_);
  const auto held = static_cast<std::uint64_t>(phase_);
  const std::uint64_t pending = counted + held;
  Remember(line);
  RecountRuns();
  if (counted < 2 || LongerCycleSince(pending)) {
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

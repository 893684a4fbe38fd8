#include "cpu/Kt6502IdleLoops.h"

#include <algorithm>

namespace zarvex::kt6502 {

namespace {

// Where one line ends when it starts at instruction At of an iteration with Left cycles, counted
// from the start of that iteration; and its last loop start, if it has one.
struct TLine {
  std::int32_t Next;         // instruction of an iteration the next line starts at
  std::int32_t Iterations;   // iterations begun by the next line's start
  std::int32_t LastStart;    // iterations before the last loop start in the line; -1: none
  std::int32_t StartBudget;  // budget left at that loop start
};

}  // namespace

TIdleSkip PlanIdleSkip(std::span<const std::uint8_t> costs, std::int32_t budget,
                       std::int32_t cyclesPerLine, std::int32_t quietLines) {
  // first[i]: the cycles of the first i instructions of an iteration.
  const auto n = static_cast<std::int32_t>(costs.size());
  std::int32_t first[kMaxIdleIteration + 1];
  first[0] = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    first[i + 1] = first[i] + costs[static_cast<std::size_t>(i)];
  }
  const std::int32_t cycle = first[n];
  if (n == 0 || cycle <= 0) return {0, budget, 0};  // nothing that could run a line out

  // The line ends after the first instruction that brings its cycles to Left or more.
  auto lineFrom = [&](std::int32_t at, std::int32_t left) {
    const std::int32_t reach = first[at] + left;
    const std::int32_t whole = (reach - 1) / cycle;
    const std::int32_t rest = reach - whole * cycle;  // 1 to cycle
    const auto into =
        static_cast<std::int32_t>(std::lower_bound(first + 1, first + n + 1, rest) - first);
    const std::int32_t end = whole * n + into;  // instructions run when the line ends
    const std::int32_t last = (end - 1) / n;
    TLine line{end % n, end / n, -1, 0};
    if (last * n >= at) {
      line.LastStart = last;
      line.StartBudget = left - (last * cycle - first[at]);
    }
    return line;
  };

  // A fresh line must have a budget, or its single instruction could not end at a loop start.
  if (cyclesPerLine <= 0) quietLines = 0;

  // Every line after the first is a full one, and which one it is depends only on where in the
  // iteration it starts, so each is worked out once. For the same reason the full lines repeat
  // with a period of at most n lines: once a start comes round again, whole periods are passed
  // at once, leaving one to step so that the last loop start in them is still seen.
  TLine fullLines[kMaxIdleIteration];
  std::int32_t firstLineAt[kMaxIdleIteration];  // the first full line starting there; -1: none
  std::int32_t iterationsAt[kMaxIdleIteration];
  for (std::int32_t at = 0; at < n; ++at) fullLines[at].Next = firstLineAt[at] = -1;
  TIdleSkip skip{0, budget, 0};
  TLine line = lineFrom(0, budget);
  std::int32_t iterations = 0;  // before the iteration the line starts in
  bool passedPeriods = false;
  for (std::int32_t lines = 0;; ++lines) {
    if (line.LastStart >= 0) skip = {lines, line.StartBudget, iterations + line.LastStart};
    if (lines == quietLines) return skip;
    iterations += line.Iterations;
    const std::int32_t at = line.Next;  // where line lines + 1 starts
    if (!passedPeriods && firstLineAt[at] >= 0) {
      passedPeriods = true;
      const std::int32_t period = lines + 1 - firstLineAt[at];
      const std::int32_t periodIterations = iterations - iterationsAt[at];
      const std::int32_t periods = (quietLines - lines) / period - 1;
      if (periods > 0) {
        lines += periods * period;
        iterations += periods * periodIterations;
      }
    } else if (!passedPeriods) {
      firstLineAt[at] = lines + 1;
      iterationsAt[at] = iterations;
    }
    TLine& next = fullLines[at];
    if (next.Next < 0) next = lineFrom(at, cyclesPerLine);
    line = next;
  }
}

}  // namespace zarvex::kt6502

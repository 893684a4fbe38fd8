#include "cpu/Kt6502IdleLoops.h"

#include <algorithm>

namespace zarvex::kt6502 {

TIdleSkip PlanIdleSkip(std::span<const std::uint8_t> costs, std::int32_t budget,
                       std::int32_t cyclesPerLine, std::int32_t quietLines) {
  // Instructions are counted from the loop start on through the following iterations; first[i]
  // is the cycles of the first i instructions of one iteration, so cycles(i) below is that of
  // the first i instructions of the whole run.
  const auto n = static_cast<std::int32_t>(costs.size());
  std::int32_t first[kMaxIdleIteration + 1];
  first[0] = 0;
  for (std::int32_t i = 0; i < n; ++i) first[i + 1] = first[i] + costs[static_cast<std::size_t>(i)];
  const std::int32_t cycle = first[n];
  auto cycles = [&](std::int32_t i) { return (i / n) * cycle + first[i % n]; };

  // A fresh line must have a budget, or its single instruction could not end at a loop start.
  if (cyclesPerLine <= 0) quietLines = 0;

  TIdleSkip skip{0, budget, 0};
  std::int32_t start = 0;  // first instruction of the line
  std::int32_t left = budget;
  for (std::int32_t line = 0;; ++line) {
    // The line ends after the first instruction whose cycles reach cycles(start) + left.
    const std::int32_t reach = cycles(start) + left;
    const std::int32_t whole = (reach - 1) / cycle;
    const std::int32_t rest = reach - whole * cycle;  // 1 to cycle
    const std::int32_t into =
        static_cast<std::int32_t>(std::lower_bound(first + 1, first + n + 1, rest) - first);
    const std::int32_t end = whole * n + into;  // instructions run when the line ends

    // The last loop start inside the line is where the skip may stop in it.
    const std::int32_t head = (end - 1) / n * n;
    if (head >= start) skip = {line, left - (cycles(head) - cycles(start)), head / n};
    if (line == quietLines) return skip;
    start = end;
    left = cyclesPerLine;
  }
}

}  // namespace zarvex::kt6502

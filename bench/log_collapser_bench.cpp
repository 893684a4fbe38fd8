// The log collapser's cost per line, the window's and the runner's share of a cartridge that
// floods the log with some 400,000 lines a second: inside a cycle it has found, on lines that
// form no cycle it can fold, and on cycles that keep giving way. Items are log lines; the
// lines are handed on to a sink that only counts them, and a Flush comes every 6,700 lines, as
// at each frame of such a flood.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/LogCollapser.h"

namespace zarvex {
namespace {

constexpr int kLinesPerFrame = 6700;

class TCountingSink final : public ILogSink {
 public:
  void AppendLine(std::string_view line) override { bytes += line.size() + 1; }
  std::uint64_t bytes = 0;
};

std::string IgnoredRead(int address) {
  char line[40];
  std::snprintf(line, sizeof line, "Ignore read at address $%4X", static_cast<unsigned>(address));
  return line;
}

// Feeds the lines over and over, in frames.
void Feed(benchmark::State& state, const std::vector<std::string>& lines) {
  TCountingSink sink;
  TLogCollapser collapser(sink);
  std::size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerFrame; ++i) {
      collapser.AppendLine(lines[next]);
      if (++next == lines.size()) next = 0;
    }
    collapser.Flush();
  }
  collapser.FlushAll();
  state.SetItemsProcessed(state.iterations() * kLinesPerFrame);
  state.counters["out_bytes_per_frame"] =
      static_cast<double>(sink.bytes) / static_cast<double>(state.iterations());
}

// A loop reading `range(0)` unanswered addresses, one after the other.
void BM_LogCollapserPollingLoop(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < state.range(0); ++i) lines.push_back(IgnoredRead(0x5000 + i));
  Feed(state, lines);
}
BENCHMARK(BM_LogCollapserPollingLoop)
    ->Arg(2)
    ->Arg(17)
    ->Arg(TLogCollapser::MaxPeriod)
    ->Arg(TLogCollapser::MaxPeriod + 1)
    ->Arg(8168);  // every address from $4018 to $5FFF: no cycle to fold

// Each address read twice, then the next: a cycle of one line found and lost every two lines.
void BM_LogCollapserPairs(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < 4096; ++i) {
    lines.push_back(IgnoredRead(0x5000 + i));
    lines.push_back(IgnoredRead(0x5000 + i));
  }
  Feed(state, lines);
}
BENCHMARK(BM_LogCollapserPairs);

// One line between every two others, all different: the most periods a line repeats at with no
// cycle among them, the costliest kind of line outside a cycle.
void BM_LogCollapserOneLineBetweenOthers(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 1; i < 4096; ++i) {
    lines.push_back(IgnoredRead(0x4018));
    lines.push_back(IgnoredRead(0x4018 + i));
  }
  Feed(state, lines);
}
BENCHMARK(BM_LogCollapserOneLineBetweenOthers);

// One line `range(0)` times, then another: a short cycle that gives way to a longer one.
void BM_LogCollapserRunsOfOneLine(benchmark::State& state) {
  std::vector<std::string> lines(static_cast<std::size_t>(state.range(0)), IgnoredRead(0x5000));
  lines.push_back(IgnoredRead(0x5001));
  Feed(state, lines);
}
BENCHMARK(BM_LogCollapserRunsOfOneLine)->Arg(4)->Arg(100)->Arg(TLogCollapser::MaxPeriod + 100);

}  // namespace
}  // namespace zarvex

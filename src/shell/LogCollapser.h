// A log sink that passes lines on to another sink but counts a flood of repeats instead of
// passing them on: a cartridge polling an unanswered register adds a line per access, some
// 200,000 a second, with no end.
//
// A cycle is a run of 1 to MaxPeriod (256) lines that repeats exactly: "A A A ...", "A B A B ...",
// "A B C A B C ...", or a loop polling 17 unanswered addresses one after the other. The rules:
//   - A line is forwarded at once unless it continues a cycle that has already been shown twice
//     in a row. So the first occurrence of every line, and any line shown just twice, as two
//     empty lines in an ordinary log, always come through exactly and undelayed.
//   - From the third occurrence of the cycle on, whole occurrences are counted. The lines of the
//     occurrence in progress are held (fewer than one cycle; they are the same text as the lines
//     above).
//   - When a line does not continue the cycle, the count is written as one line, then the held
//     lines, then that line:
//       (the line above repeated 12345 more times)
//       (the 3 lines above repeated 12345 more times)
//     "The lines above" are the last log lines above the summary, not counting summary lines.
//     A summary is written only when it stands for two lines or more; a count of one single line
//     is forwarded as the line itself, so a line shown three times comes through exactly too.
//   - When a cycle made of a shorter one gives way, e.g. "A A A A B A A A A B ...", the few
//     counted lines of the shorter cycle (fewer than the longer cycle has) are forwarded instead
//     of a summary, so that the longer cycle can be shown twice and collapse in its turn.
//   - After a summary, a new cycle must be shown twice again before it is counted.
// For example (one letter a line, | a Flush):
//   in:  A B A B A B A B A B A C        out: A B A B (the 2 lines above repeated 3 more times) A C
//   in:  A A A B                        out: A A A B
//   in:  A A A A A A | A A A | |        out: A A (the line above repeated 4 more times)
//                                            (the line above repeated 3 more times)
//   in:  A B A B A B A | B A C          out: A B A B (the 2 lines above repeated 1 more time)
//                                            (the 2 lines above repeated 1 more time) A C
//
// Flush() writes what is pending: the summary of the whole cycles counted since the last one, or,
// when there is no summary to write, the held lines. The cycle stays known across a Flush, so a
// flood that goes on is simply counted again from there: each Flush during a flood costs one
// summary line (about 45 bytes, some 10 MB an hour at 60 Flushes a second), where showing the
// cycle again after each Flush would cost up to 2 * MaxPeriod lines more. The held lines of an
// unfinished cycle wait for the next Flush, which writes them once the flood has stopped, so two
// Flushes in a row always leave nothing held. A run that stops at the message pump, whose Flush
// comes just before the one at the end of the run, loses nothing.
//
// State is bounded whatever the flood: the last 2 * MaxPeriod lines in reused buffers, a few
// numbers per line and per period. The cost of a line stays small at any rate: inside a cycle one
// comparison and a copy; outside, a look-up by hash of the line's latest occurrence, then a step
// for each earlier occurrence among the last MaxPeriod lines (each is a period it repeats at), so
// that a flood of lines that form no cycle costs little more than an ordinary log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/LogSink.h"

namespace zarvex {

class TLogCollapser final : public ILogSink {
 public:
  static constexpr int MaxPeriod = 256;

  explicit TLogCollapser(ILogSink& sink) : sink_(sink) {}

  void AppendLine(std::string_view line) override;
  void Flush();
  // Everything pending and held, as at the end of a run: the summary, then the held lines that a
  // summary leaves for the next Flush.
  void FlushAll() {
    Flush();
    Flush();
  }

 private:
  static constexpr int HistorySize = 2 * MaxPeriod;  // powers of two: the slots wrap cheaply
  static constexpr int BucketCount = 4 * MaxPeriod;

  // Where the line `distance` lines back is kept: 1 is the latest line.
  std::size_t Slot(std::uint64_t distance) const { return (seen_ - distance) % HistorySize; }
  const std::string& Back(std::uint64_t distance) const { return history_[Slot(distance)]; }
  bool SameLines(std::uint64_t first, std::uint64_t second) const {
    return hashes_[Slot(first)] == hashes_[Slot(second)] && Back(first) == Back(second);
  }
  // For a line about to be remembered: how far back its latest occurrence is, among the last
  // MaxPeriod lines; 0 when it has none there.
  int LatestOccurrence(std::string_view line, std::size_t hash) const;
  // earlier: what LatestOccurrence gave for it.
  void Remember(std::string_view line, std::size_t hash, int earlier);
  void Show(std::string_view line);
  void ShowRecent(std::uint64_t first, std::uint64_t last);  // Back(first) down to Back(last)
  void UpdateRuns();
  void RecountRuns();
  void StartCycleIfShownTwice();
  void EndCycle(std::string_view line);
  void WriteSummary();

  ILogSink& sink_;
  std::array<std::string, HistorySize> history_;   // the latest lines, whether shown or counted
  std::array<std::size_t, HistorySize> hashes_{};  // of each line in history_
  // For each line in history_, how far back its previous occurrence is, up to MaxPeriod; 0 when
  // there is none so near. Following these from a line visits every period it repeats at.
  std::array<int, HistorySize> earlier_{};
  // Lines by hash: each bucket knows the number (seen_ after it) of its latest line, each line how
  // far back the previous line of its bucket is (0 when further than MaxPeriod).
  std::array<std::uint64_t, BucketCount> bucketLatest_{};
  std::array<int, HistorySize> bucketEarlier_{};
  std::uint64_t seen_ = 0;
  // runs_[p]: how many lines up to the line numbered runEnd_[p] (seen_ after it) equal the line p
  // before them, counted up to p only. A run that does not end at the latest line is 0.
  std::array<int, MaxPeriod + 1> runs_{};
  std::array<std::uint64_t, MaxPeriod + 1> runEnd_{};
  int shortestRepeat_ = 0;  // the shortest period p whose run has reached p at the latest line
  int longestRepeat_ = 0;   // the longest one, as RecountRuns left it
  int shown_ = 0;   // how many of the latest lines were forwarded as they are (up to HistorySize)
  int period_ = 0;  // length of the cycle being counted; 0 when none is
  int phase_ = 0;   // lines of the occurrence in progress, held
  std::uint64_t cycles_ = 0;  // whole occurrences counted since the last summary
  std::string summary_;
};

}  // namespace zarvex

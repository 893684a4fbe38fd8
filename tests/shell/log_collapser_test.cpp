// The log collapser: exact output for ordinary logs and for floods of short and long cycles,
// reading the output back gives the input, and a long flood stays small.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "shell/LogCollapser.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

// Checks a log collapser from two sides: a table fixes its exact output, and an expansion of that
// output must give the input back. Collapse feeds a list of lines to a collapser and records what
// it writes, with "|" standing for a flush, so "|" cannot serve as a log line. Expand then uses
// ParseSummary to tell summaries from log lines and writes the repeats out again. The comparison
// holds only once no lines are held back, which is why inputs end in a line that breaks the cycle
// or in flushes. The longest floods go to a sink that only counts, as storing them would be
// costly.
constexpr const char* FlushMark = "|";

// Feeds lines, with FlushMark standing for a Flush, and returns what came out.
std::vector<std::string> Collapse(const std::vector<std::string>& input) {
  test::TLogRecorder out;
  TLogCollapser collapser(out);
  for (const std::string& line : input) {
    if (line == FlushMark) {
      collapser.Flush();
    } else {
      collapser.AppendLine(line);
    }
  }
  // There is no closing flush, so lines the collapser still holds are absent from the result.
  return out.Lines;
}

// A summary line's cycle length and count; false for any other line.
bool ParseSummary(const std::string& line, int& period, unsigned long long& count) {
  // Room for the 15 characters that %15s may store and the terminator.
  char tail[16];
  // sscanf returns the number of values stored and says nothing about literal text after the last
  // one. Reading the end of the word into tail makes the result 2 only if the text matched as far
  // as "tim", and leaves the ending to be checked below.
  if (std::sscanf(line.c_str(), "(the line above repeated %llu more tim%15s", &count, tail) == 2) {
    period = 1;
  } else if (std::sscanf(line.c_str(), "(the %d lines above repeated %llu more tim%15s", &period,
                         &count, tail) != 3) {
    return false;
  }
  // A count of 1 must be followed by "time)" and any other count by "times)", so a wrong plural
  // makes the line count as an ordinary one.
  return std::string(tail) == (count == 1 ? "e)" : "es)");
}

// Reads the output as a person would: a summary repeats the last log lines above it, not
// counting summary lines.
std::vector<std::string> Expand(const std::vector<std::string>& output) {
  // Kept apart from the expanded text because a summary counts back over written log lines, not
  // over repeats it stands for. With a, a, a summary of 4 and a summary of 3, both summaries refer
  // to the second a, and the expansion has 2 + 4 + 3 = 9 lines.
  std::vector<std::string> logLines;
  std::vector<std::string> expanded;
  for (const std::string& line : output) {
    int period = 0;
    unsigned long long count = 0;
    if (!ParseSummary(line, period, count)) {
      logLines.push_back(line);
      expanded.push_back(line);
      continue;
    }
    EXPECT_LE(static_cast<std::size_t>(period), logLines.size()) << line;
    // The expectation above reports a cycle that is too long but does not stop the function;
    // without this check the subtraction below would step before the start of logLines.
    if (static_cast<std::size_t>(period) > logLines.size()) continue;
    for (unsigned long long i = 0; i < count; ++i) {
      expanded.insert(expanded.end(), logLines.end() - period, logLines.end());
    }
  }
  return expanded;
}

std::vector<std::string> WithoutFlushes(const std::vector<std::string>& input) {
  std::vector<std::string> lines;
  for (const std::string& line : input) {
    if (line != FlushMark) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Repeat(const std::vector<std::string>& lines, int times) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), lines.begin(), lines.end());
  return out;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The lines of a loop reading `count` unanswered addresses from $5000 on.
std::vector<std::string> PollingLoop(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    char line[40];
    // The addresses differ, so a loop has no shorter cycle inside it. The text takes 28
    // characters, and the longest loop used here, 257 addresses, ends at $5100, still four digits.
    std::snprintf(line, sizeof line, "Ignore read at address $%4X", 0x5000u + unsigned(i));
    lines.emplace_back(line);
  }
  return lines;
}

// count must not exceed the number of lines, as the end of the range is not checked.
std::vector<std::string> FirstLines(const std::vector<std::string>& lines, int count) {
  return {lines.begin(), lines.begin() + count};
}

// The cases pin down these rules: a cycle is written out twice, further lines of it are held, and
// whole extra rounds become one summary when the cycle breaks or a flush comes. Held lines short
// of a whole round are written as they are once the cycle breaks. A single line seen a third time
// is written again instead of being summarised, whereas one extra round of a longer cycle does get
// a summary.
TEST(LogCollapser, WritesTheExpectedLines) {
  struct Case {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> output;
    bool holdsLines = false;  // ends in a flood, with lines still held
  };
  // Where a short cycle sits in a longer one, the longer one must appear twice in full before it
  // is counted, because its summary refers to the lines just above. For a, a, a, a, b five times,
  // the first round comes out with its own summary, rounds two and three in full, and the last two
  // as "repeated 2 more times": 1 + 2 + 2 = 5.
  const Case cases[] = {
      {"no repeats",
       {"load", "a", "b", "a", "c", "b", "a", "|"},
       {"load", "a", "b", "a", "c", "b", "a"}},
      {"one line repeated",
       Join({{"x"}, Repeat({"a"}, 6), {"b"}}),
       {"x", "a", "a", "(the line above repeated 4 more times)", "b"}},
      {"a line three times is not summarised",
       {"a", "a", "a", "b", "a", "a", "a", "|", "|"},
       {"a", "a", "a", "b", "a", "a", "a"}},
      {"the third occurrence waits for the next line", {"a", "a", "a"}, {"a", "a"}, true},
      {"two alternating",
       Join({Repeat({"a", "b"}, 5), {"c"}}),
       {"a", "b", "a", "b", "(the 2 lines above repeated 3 more times)", "c"}},
      {"three cycling",
       Join({Repeat({"a", "b", "c"}, 4), {"a", "b", "d"}}),
       {"a", "b", "c", "a", "b", "c", "(the 3 lines above repeated 2 more times)", "a", "b", "d"}},
      {"one whole extra cycle",
       Join({Repeat({"a", "b", "c"}, 3), {"a", "x"}}),
       {"a", "b", "c", "a", "b", "c", "(the 3 lines above repeated 1 more time)", "a", "x"}},
      {"broken before a whole extra cycle",
       Join({Repeat({"a", "b", "c"}, 2), {"a", "b", "x"}}),
       {"a", "b", "c", "a", "b", "c", "a", "b", "x"}},
      {"flush in a flood of one line",
       Join({Repeat({"a"}, 6), {"|"}, Repeat({"a"}, 3), {"|", "b"}}),
       {"a", "a", "(the line above repeated 4 more times)",
        "(the line above repeated 3 more times)", "b"}},
      {"flush part-way through a cycle",
       Join({Repeat({"a", "b"}, 3), {"a", "|", "b", "a", "c"}}),
       {"a", "b", "a", "b", "(the 2 lines above repeated 1 more time)",
        "(the 2 lines above repeated 1 more time)", "a", "c"}},
      {"a flood that stops at a flush",
       Join({Repeat({"a", "b"}, 3), {"a", "|", "|"}}),
       {"a", "b", "a", "b", "(the 2 lines above repeated 1 more time)", "a"}},
      {"empty lines",
       {"a", "", "", "b", "", "", "", "c", "", "", "", "", "", "|"},
       {"a", "", "", "b", "", "", "", "c", "", "", "(the line above repeated 3 more times)"}},
      {"period nine collapses",
       Join({Repeat({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 3), {"|"}}),
       Join({Repeat({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 2),
             {"(the 9 lines above repeated 1 more time)"}})},
      {"period eight collapses", Join({Repeat({"1", "2", "3", "4", "5", "6", "7", "8"}, 3), {"|"}}),
       Join({Repeat({"1", "2", "3", "4", "5", "6", "7", "8"}, 2),
             {"(the 8 lines above repeated 1 more time)"}})},
      {"a short cycle inside a longer one", Join({Repeat({"a", "a", "a", "b"}, 4), {"x"}}),
       Join({Repeat({"a", "a", "a", "b"}, 2), {"(the 4 lines above repeated 2 more times)", "x"}})},
      {"a counted short cycle gives way to a longer one",
       Join({Repeat({"a", "a", "a", "a", "b"}, 5), {"x"}}),
       {"a", "a", "(the line above repeated 2 more times)", "b", "a", "a", "a", "a", "b", "a", "a",
        "a", "a", "b", "(the 5 lines above repeated 2 more times)", "x"}},
      {"a new cycle after a summary is shown twice again",
       Join({Repeat({"a"}, 5), Repeat({"b", "c"}, 3), {"|"}}),
       {"a", "a", "(the line above repeated 3 more times)", "b", "c", "b", "c",
        "(the 2 lines above repeated 1 more time)"}},
      {"a polling loop of 17 addresses", Join({Repeat(PollingLoop(17), 5), {"x"}}),
       Join({Repeat(PollingLoop(17), 2), {"(the 17 lines above repeated 3 more times)", "x"}})},
      {"a loop of 17 broken part-way",
       Join({Repeat(PollingLoop(17), 3), FirstLines(PollingLoop(17), 5), {"x"}}),
       Join({Repeat(PollingLoop(17), 2),
             {"(the 17 lines above repeated 1 more time)"},
             FirstLines(PollingLoop(17), 5),
             {"x"}})},
      {"the longest cycle folded", Join({Repeat(PollingLoop(TLogCollapser::MaxPeriod), 4), {"|"}}),
       Join({Repeat(PollingLoop(TLogCollapser::MaxPeriod), 2),
             {"(the 256 lines above repeated 2 more times)"}})},
      {"a cycle just longer passes through", Repeat(PollingLoop(TLogCollapser::MaxPeriod + 1), 3),
       Repeat(PollingLoop(TLogCollapser::MaxPeriod + 1), 3)},
      {"a counted line gives way to a cycle of 101 lines",
       Join({Repeat(Join({Repeat({"a"}, 100), {"b"}}), 4), {"x"}}),
       Join({{"a", "a", "(the line above repeated 98 more times)", "b"},
             Repeat(Join({Repeat({"a"}, 100), {"b"}}), 2),
             {"(the 101 lines above repeated 1 more time)", "x"}})},
      {"a counted cycle of 17 gives way to one of 69",
       Join({Repeat(Join({Repeat(PollingLoop(17), 4), {"y"}}), 4), {"x"}}),
       Join({Repeat(PollingLoop(17), 2),
             {"(the 17 lines above repeated 2 more times)", "y"},
             Repeat(Join({Repeat(PollingLoop(17), 4), {"y"}}), 2),
             {"(the 69 lines above repeated 1 more time)", "x"}})},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> output = Collapse(c.input);
    EXPECT_EQ(output, c.output) << c.name;
    // Lines still held cannot be read back from the output: three a's with no flush give only two.
    if (!c.holdsLines) {
      EXPECT_EQ(Expand(output), WithoutFlushes(c.input)) << c.name;
    }
  }
}

// Mixed logs and floods with flushes anywhere: after two flushes at the end, reading the output
// back gives the input line for line. Short cycles of a few words, and long ones of many, up to
// and past the longest that is folded.
TEST(LogCollapser, ReadsBackAsItsInput) {
  struct Case {
    int longestCycle;
    std::size_t words;
    std::size_t lines;
    int rounds;
  };
  // Five words in cycles of up to ten lines often give repeats within a cycle. The second case
  // draws periods up to 256 + 20 = 276, so some cycles are too long to fold.
  for (const Case c : {Case{10, 5, 400, 300}, Case{TLogCollapser::MaxPeriod + 20, 40, 6000, 60}}) {
    SCOPED_TRACE(c.longestCycle);
    // A fixed seed gives the same logs in every run, so the round number in a failure is enough to
    // find its input again.
    std::mt19937 random(20240611);
    std::vector<std::string> words = {"a", "b", "c", "", "Ignore read at address $5000"};
    // The first case already has its five words and takes none from here; the second is filled up
    // to 40.
    for (const std::string& line : PollingLoop(static_cast<int>(c.words))) {
      if (words.size() < c.words) words.push_back(line);
    }
    // Gives 0 to n - 1. The plain remainder keeps the sequence the same with every standard
    // library, which a standard distribution would not promise.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int wordCount = static_cast<int>(words.size());
    for (int round = 0; round < c.rounds; ++round) {
      std::vector<std::string> input;
      while (input.size() < c.lines) {
        if (pick(2) == 0) {
          input.push_back(words[static_cast<std::size_t>(pick(wordCount))]);
        } else {
          std::vector<std::string> cycle;
          const int period = 1 + pick(c.longestCycle);
          for (int i = 0; i < period; ++i)
            cycle.push_back(words[static_cast<std::size_t>(pick(wordCount))]);
          // From no lines at all to one short of twelve rounds, so a flood can stop in the middle
          // of its cycle.
          const int lines = pick(period * 12);
          for (int i = 0; i < lines; ++i)
            input.push_back(cycle[static_cast<std::size_t>(i % period)]);
        }
        if (pick(8) == 0) input.push_back(FlushMark);
      }
      // One flush writes the summary but may keep the start of an unfinished round, in case the
      // flood goes on. A second flush with no line in between releases it, as in the case "a flood
      // that stops at a flush".
      input.push_back(FlushMark);
      input.push_back(FlushMark);
      const std::vector<std::string> output = Collapse(input);
      ASSERT_EQ(Expand(output), WithoutFlushes(input)) << "round " << round;
    }
  }
}

// Flushes per frame into a flood that never ends: one summary line each, and the counts add up.
TEST(LogCollapser, ALongFloodStaysSmall) {
  struct Case {
    long long lines;
    int flushEvery;
    int period;  // 2: a read and a write in turn; else a polling loop of that many addresses
  };
  // Flushing every 2999 lines of a two-line cycle, or every 6700 lines of one of 17 or 256, falls
  // part-way through a round: 6700 = 394 * 17 + 2. The counts must add up even so.
  for (const Case c :
       {Case{10'000'000, 3000, 2}, Case{1'000'001, 2999, 2}, Case{10'000'000, 6700, 17},
        Case{2'000'000, 6700, TLogCollapser::MaxPeriod}}) {
    SCOPED_TRACE(c.flushEvery);
    SCOPED_TRACE(c.period);
    struct TCountingSink final : ILogSink {
      void AppendLine(std::string_view line) override {
        // One more byte for the end of the line.
        bytes += line.size() + 1;
        int period = 0;
        unsigned long long count = 0;
        // The lines of the floods never start with a bracket, so the costlier parse and its string
        // copy are kept for likely summaries.
        if (line.starts_with('(') && ParseSummary(std::string(line), period, count)) {
          // A summary stands for count rounds of period lines each; a line written out stands for
          // itself.
          represented += static_cast<long long>(count) * period;
          ++summaries;
        } else {
          ++represented;
        }
      }
      std::size_t bytes = 0;
      long long represented = 0;
      long long summaries = 0;
    } out;
    TLogCollapser collapser(out);
    const std::vector<std::string> flood =
        c.period == 2 ? std::vector<std::string>{"Ignore read at address $5000",
                                                 "Ignore write at address $5001"}
                      : PollingLoop(c.period);
    for (long long i = 0; i < c.lines; ++i) {
      collapser.AppendLine(flood[static_cast<std::size_t>(i % c.period)]);
      if ((i + 1) % c.flushEvery == 0) collapser.Flush();
    }
    collapser.Flush();
    collapser.Flush();
    // Written in full, the first flood would take 295,000,000 bytes: five million lines of 29
    // bytes and five million of 30, with their line ends.
    EXPECT_LT(out.bytes, 1'000'000u);
    // At most one summary for each flush in the loop, and one for each of the two flushes at the
    // end.
    EXPECT_LE(out.summaries, c.lines / c.flushEvery + 2);
    EXPECT_EQ(out.represented, c.lines);
  }
}

}  // namespace
}  // namespace zarvex

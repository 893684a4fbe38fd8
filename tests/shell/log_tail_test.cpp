// The log tail between the log and the window's console: the latest lines in order, the older
// ones counted, and a note that says how many.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/LogTail.h"

namespace zarvex {
namespace {

TEST(LogTail, KeepsTheLatestLinesAndCountsTheOthers) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> batches;  // lines appended before each take
    std::vector<std::string> taken;                 // by the last take
    std::uint64_t dropped;                          // as the last take says
  };
  const Case cases[] = {
      {"fewer than it keeps", {{"a", "b"}}, {"a", "b"}, 0},
      {"as many as it keeps", {{"a", "", "c"}}, {"a", "", "c"}, 0},
      {"more than it keeps", {{"a", "b", "c", "d", "e"}}, {"c", "d", "e"}, 2},
      {"a take starts afresh", {{"a", "b", "c", "d", "e"}, {"f"}}, {"f"}, 0},
      {"many more", {std::vector<std::string>(100001, "x")}, {"x", "x", "x"}, 99998},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLogTail tail(3);
    std::vector<std::string> taken;
    std::uint64_t dropped = 0;
    for (const auto& batch : c.batches) {
      for (const std::string& line : batch) tail.AppendLine(line);
      EXPECT_FALSE(tail.Empty());
      taken.clear();
      dropped = tail.TakeLines([&](std::string_view line) { taken.emplace_back(line); });
      EXPECT_TRUE(tail.Empty());
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(dropped, c.dropped);
  }
}

TEST(LogTail, TheNoteSaysHowManyLinesWereDropped) {
  EXPECT_EQ(DroppedLinesNote(1), "(1 earlier line dropped)");
  EXPECT_EQ(DroppedLinesNote(123456789012), "(123456789012 earlier lines dropped)");
}

}  // namespace
}  // namespace zarvex

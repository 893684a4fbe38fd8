// The pads' button remaps as one stored text: written and read back, and each damaged entry
// skipped on its own.
#include <gtest/gtest.h>

#include "shell/GamepadMaps.h"
#include "support/TestHosts.h"

namespace zarvex {
namespace {

// Each test passes remaps through FormatGamepadMaps or ParseGamepadMaps and compares whole maps,
// keyed by a pad's 32 hex digits, so a lost, extra or altered entry shows. Parsing reports through
// a log recorder instead of failing, so the tests also check how many lines it wrote. The two pads
// here differ from the second digit on, which tells a kept entry from a skipped one.
constexpr const char* kPadOne = "030000005e0400008e02000010010000";
constexpr const char* kPadTwo = "05000000c82d00000160000000010000";

TEST(GamepadMaps, WrittenMapsReadBackAsThemselves) {
  // The six numbers stand in the order A, B, SELECT, START, TURBOA, TURBOB. The cases cover no
  // pads at all, a pad with every action unassigned, and the highest button number.
  const TGamepadMaps cases[] = {
      {},
      {{kPadOne, {1, 0, 4, 6, 3, 2}}},
      {{kPadOne, {NoPadButton, NoPadButton, NoPadButton, NoPadButton, NoPadButton, NoPadButton}},
       {kPadTwo, {LastPadButton, 0, 1, 2, 3, 4}}},
  };
  for (const TGamepadMaps& maps : cases) {
    const std::string text = FormatGamepadMaps(maps);
    SCOPED_TRACE(text);
    test::TLogRecorder log;
    EXPECT_EQ(ParseGamepadMaps(text, "GamepadMaps", log), maps);
    EXPECT_TRUE(log.Lines.empty());
  }
  // An unassigned action is written out as -1, not left out, since an entry that lacks a word
  // counts as damaged.
  EXPECT_EQ(FormatGamepadMaps({{kPadOne, {1, 0, 4, 6, 3, -1}}}),
            std::string(kPadOne) + " A=1 B=0 SELECT=4 START=6 TURBOA=3 TURBOB=-1");
}

TEST(GamepadMaps, EachDamagedEntryIsSkippedWithOneLine) {
  const std::string good = std::string(kPadTwo) + " A=0 B=1 SELECT=2 START=3 TURBOA=-1 TURBOB=-1";
  const std::string tail = " A=0 B=1 SELECT=2 START=3 TURBOA=-1 TURBOB=-1";
  const std::string damaged[] = {
      "030000005e0400008e0200001001000" + tail,                                 // 31 digits
      "030000005e0400008e02000010010000x" + tail,                               // 33 characters
      "030000005e0400008e020000100100zz" + tail,                                // not hex
      std::string(kPadOne) + " A=0 B=1 SELECT=2 START=3 TURBOA=-1",             // one missing
      std::string(kPadOne) + tail + " A=2",                                     // one twice
      std::string(kPadOne) + " A=0 B=1 SELECT=2 START=3 TURBOA=-1 TURBOC=-1",   // unknown word
      std::string(kPadOne) + " A=64 B=1 SELECT=2 START=3 TURBOA=-1 TURBOB=-1",  // beyond 63
      std::string(kPadOne) + " A=-2 B=1 SELECT=2 START=3 TURBOA=-1 TURBOB=-1",  // below none
      std::string(kPadOne) + " A=x B=1 SELECT=2 START=3 TURBOA=-1 TURBOB=-1",   // no number
      std::string(kPadOne) + " A B=1 SELECT=2 START=3 TURBOA=-1 TURBOB=-1",     // no '='
  };
  for (const std::string& entry : damaged) {
    SCOPED_TRACE(entry);
    test::TLogRecorder log;
    // The damaged entry comes first, so a parser that gave up at the first fault would lose the
    // good one after it.
    const TGamepadMaps maps = ParseGamepadMaps(entry + "; " + good, "GamepadMaps", log);
    EXPECT_EQ(maps, (TGamepadMaps{{kPadTwo, {0, 1, 2, 3, -1, -1}}}));
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("in setting \"GamepadMaps\" is damaged; it is skipped."),
              std::string::npos)
        << log.Lines[0];
    // The first 20 characters lie within the pad's digits and begin 03, where the good entry
    // begins 05, so the line must quote the damaged entry.
    EXPECT_NE(log.Lines[0].find(entry.substr(0, 20)), std::string::npos) << log.Lines[0];
  }
}

TEST(GamepadMaps, ALaterEntryOfAModelReplacesAnEarlierOneAndCaseDoesNotMatter) {
  test::TLogRecorder log;
  const std::string upper = "030000005E0400008E02000010010000";
  // The doubled semicolon leaves an empty entry, which is passed over without a log line. The
  // second entry names the same pad in capitals, so A goes from 1 to 9 under the lower-case key.
  const TGamepadMaps maps =
      ParseGamepadMaps(std::string(kPadOne) + " A=1 B=0 SELECT=4 START=6 TURBOA=3 TURBOB=2;;" +
                           upper + " A=9 B=0 SELECT=4 START=6 TURBOA=3 TURBOB=2",
                       "GamepadMaps", log);
  EXPECT_EQ(maps, (TGamepadMaps{{kPadOne, {9, 0, 4, 6, 3, 2}}}));
  EXPECT_TRUE(log.Lines.empty());
  ASSERT_NE(FindGamepadMap(maps, upper), nullptr);
  EXPECT_EQ((*FindGamepadMap(maps, upper))[PadActionA], 9);
  EXPECT_EQ(FindGamepadMap(maps, kPadTwo), nullptr);

  TGamepadMaps edited = maps;
  // Erasing ignores case as finding does; otherwise the lower-case entry would stay.
  EraseGamepadMap(edited, upper);
  EXPECT_TRUE(edited.empty());
}

}  // namespace
}  // namespace zarvex

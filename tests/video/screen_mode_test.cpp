// The full-screen mode's text: three decimal integers joined by "x", and the error that names
// the first part that is none.
#include <gtest/gtest.h>

#include <string>

#include "video/ScreenMode.h"

namespace zarvex {
namespace {

// Signs and leading zeros are accepted, with "08" read as decimal 8. The parser does not judge
// whether a mode makes sense: -600 and 0 pass, as does 2147483647, the largest 32-bit int.
TEST(ScreenModeTest, ReadsWidthHeightAndBitsPerPixel) {
  struct TCase {
    const char* text;
    TDisplayMode mode;
  };
  for (const TCase& c :
       {TCase{"640x480x16", {640, 480, 16}}, TCase{"1920x1080x32", {1920, 1080, 32}},
        TCase{"+800x-600x08", {800, -600, 8}}, TCase{"2147483647x0x1", {2147483647, 0, 1}}}) {
    EXPECT_EQ(ParseScreenMode(c.text), c.mode) << c.text;
  }
}

// The third part is everything after the second "x", so "0x10x480x8" splits into 0, 10 and the
// faulty "480x8". Spaces are not trimmed, and 2147483648 fails for being one too large.
TEST(ScreenModeTest, NamesThePartThatIsNoDecimalInteger) {
  struct TCase {
    const char* text;
    const char* part;
  };
  for (const TCase& c :
       {TCase{"", ""}, TCase{"640", ""}, TCase{"640x480", ""}, TCase{"x480x8", ""},
        TCase{"640x480x16x2", "16x2"}, TCase{"640 x480x8", "640 "}, TCase{"640x 480x8", " 480"},
        TCase{"640x480x$10", "$10"}, TCase{"0x10x480x8", "480x8"}, TCase{"640x480x-", "-"},
        TCase{"640x480x+-8", "+-8"}, TCase{"2147483648x480x8", "2147483648"},
        TCase{"640X480X8", ""}}) {
    try {
      ParseScreenMode(c.text);
      // Reached only when nothing was thrown; ADD_FAILURE records that and lets the remaining
      // cases run.
      ADD_FAILURE() << "no error for \"" << c.text << '"';
    } catch (const TConversionError& error) {
      EXPECT_EQ(std::string(error.what()),
                "'" + std::string(c.part) + "' is not a valid integer value")
          << c.text;
    }
  }
}

}  // namespace
}  // namespace zarvex

// The 64 system colours, read from the console's chart by row (low digit) and column (high
// digit), and the 256-entry colour table built from them.
#include <gtest/gtest.h>

#include "video/SystemPalette.h"

namespace zarvex {
namespace {

TEST(SystemPaletteTest, ChartSamplesByRowAndColumn) {
  struct Sample {
    int number;
    TRgb colour;
  };
  for (const Sample& s :
       {Sample{0x00, {104, 104, 104}}, Sample{0x01, {0, 64, 128}}, Sample{0x07, {85, 0, 0}},
        Sample{0x09, {51, 80, 0}}, Sample{0x10, {152, 152, 152}}, Sample{0x17, {192, 64, 0}},
        Sample{0x1B, {51, 128, 51}}, Sample{0x21, {64, 192, 255}}, Sample{0x26, {255, 80, 80}},
        Sample{0x2D, {51, 51, 51}}, Sample{0x30, {255, 255, 255}}, Sample{0x39, {192, 255, 64}},
        Sample{0x3B, {170, 255, 170}}, Sample{0x3D, {153, 153, 153}}, Sample{0x3F, {0, 0, 0}}}) {
    const TRgb& c = SystemPalette[s.number];
    EXPECT_EQ(c.Red, s.colour.Red) << s.number;
    EXPECT_EQ(c.Green, s.colour.Green) << s.number;
    EXPECT_EQ(c.Blue, s.colour.Blue) << s.number;
  }
}

TEST(SystemPaletteTest, ColourTableStoresBlueGreenRedAndRepeatsAbove63) {
  const TColourTable& table = ColourTable();
  for (int n = 0; n < ColourTableSize; ++n) {
    const TRgb& c = SystemPalette[n & 63];
    EXPECT_EQ(table[n].Blue, c.Blue) << n;
    EXPECT_EQ(table[n].Green, c.Green) << n;
    EXPECT_EQ(table[n].Red, c.Red) << n;
    EXPECT_EQ(table[n].Reserved, 0) << n;
  }
}

}  // namespace
}  // namespace zarvex

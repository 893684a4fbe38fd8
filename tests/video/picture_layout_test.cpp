// The picture's place and size in an area of the window for each of the View switches, and its
// columns as blocks of whole pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "video/FrameBuffer.h"
#include "video/PictureLayout.h"

namespace zarvex {
namespace {

struct TLayoutCase {
  const char* title;
  int areaWidth;
  int areaHeight;
  int fixedScale;
  TPictureOptions options;
  TPictureLayout expected;
};

constexpr TPictureOptions kInteger{true, false, false};
constexpr TPictureOptions kFixed{false, false, false};

const TLayoutCase kLayoutCases[] = {
    {"a maximized window on 1920 x 1080 shows x4",
     1920,
     1003,
     1,
     kInteger,
     {448, 21, 1024, 960, 4, 0, 240}},
    {"the doubled window's mode gives way to the largest fit",
     1920,
     1003,
     2,
     kInteger,
     {448, 21, 1024, 960, 4, 0, 240}},
    {"one pixel short of x4 in height gives x3",
     1920,
     959,
     1,
     kInteger,
     {576, 119, 768, 720, 3, 0, 240}},
    {"width decides when it is the shorter side",
     700,
     1000,
     1,
     kInteger,
     {94, 260, 512, 480, 2, 0, 240}},
    {"exactly x2", 512, 480, 1, kInteger, {0, 0, 512, 480, 2, 0, 240}},
    {"a 640 x 480 virtual screen shows x2", 640, 480, 1, kInteger, {64, 0, 512, 480, 2, 0, 240}},
    {"an area smaller than the picture keeps x1, centred over it",
     200,
     100,
     1,
     kInteger,
     {-28, -70, 256, 240, 1, 0, 240}},
    {"off: the normal window's x1 whatever the area",
     1920,
     1003,
     1,
     kFixed,
     {832, 381, 256, 240, 1, 0, 240}},
    {"off: the doubled window's x2", 1920, 1003, 2, kFixed, {704, 261, 512, 480, 2, 0, 240}},
    {"8:7 at x4", 1920, 1003, 1, {true, true, false}, {375, 21, 1170, 960, 4, 0, 240}},
    {"8:7 narrows to x3 where x4 is too wide",
     1100,
     1003,
     1,
     {true, true, false},
     {111, 141, 878, 720, 3, 0, 240}},
    {"8:7 off integer at x1 rounds 292.6 up",
     800,
     600,
     1,
     {false, true, false},
     {253, 180, 293, 240, 1, 0, 240}},
    {"crop: 224 rows fit x4 in 900",
     1920,
     900,
     1,
     {true, false, true},
     {448, 2, 1024, 896, 4, 8, 224}},
    {"crop lets x4 fit where 240 rows would not",
     1100,
     959,
     1,
     {true, false, true},
     {38, 31, 1024, 896, 4, 8, 224}},
    {"crop and 8:7 in the doubled window's fixed size",
     1000,
     600,
     2,
     {false, true, true},
     {207, 76, 585, 448, 2, 8, 224}},
};

class PictureLayoutTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(PictureLayoutTest, PlacesAndSizesThePicture) {
  const TLayoutCase& c = GetParam();
  SCOPED_TRACE(c.title);
  const TPictureLayout layout = LayoutPicture(c.areaWidth, c.areaHeight, c.fixedScale, c.options);
  EXPECT_EQ(layout, c.expected) << "got " << layout.X << "," << layout.Y << " " << layout.Width
                                << "x" << layout.Height << " x" << layout.Scale << " rows "
                                << layout.FirstRow << "+" << layout.Rows;
  // Whole blocks: every row Scale pixels high, and without 8:7 every column Scale pixels wide.
  EXPECT_EQ(layout.Height, layout.Rows * layout.Scale);
  if (!c.options.PixelAspect) {
    EXPECT_EQ(layout.Width, FrameWidth * layout.Scale);
  }
}

INSTANTIATE_TEST_SUITE_P(Areas, PictureLayoutTest, ::testing::ValuesIn(kLayoutCases));

// Each frame column once, in order, as a block of whole pixels whose widths differ by at most
// one, the wider blocks spread over the picture rather than bunched at one side.
TEST(PictureColumnsTest, SpreadsTheFrameColumnsEvenlyInWholePixels) {
  std::vector<std::uint8_t> columns;
  for (const int width : {256, 293, 512, 585, 878, 1024, 1170, 2048}) {
    SCOPED_TRACE(width);
    PictureColumns(width, columns);
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(width));
    std::map<int, int> blockWidths;
    std::vector<int> wideAt;  // the frame columns of the wider blocks
    int start = 0;
    for (int x = 1; x <= width; ++x) {
      if (x < width && columns[x] == columns[x - 1]) continue;
      const int column = columns[x - 1];
      ++blockWidths[x - start];
      if (x - start > width / FrameWidth) wideAt.push_back(column);
      start = x;
      if (x < width) {
        ASSERT_EQ(columns[x], columns[x - 1] + 1) << "at " << x;
      }
    }
    EXPECT_EQ(columns.front(), 0);
    EXPECT_EQ(columns.back(), FrameWidth - 1);
    ASSERT_LE(blockWidths.size(), 2U);
    EXPECT_EQ(blockWidths.begin()->first, width / FrameWidth);
    if (!wideAt.empty()) {
      // Evenly spread: the wide blocks reach both halves of the picture.
      EXPECT_LT(wideAt.front(), FrameWidth / 2);
      EXPECT_GE(wideAt.back(), FrameWidth / 2);
    }
  }
}

}  // namespace
}  // namespace zarvex

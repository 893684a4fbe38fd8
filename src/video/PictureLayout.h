// Where the emulated picture goes in an area of the window, and how big: the frame's rows and
// columns, each shown as a block of whole pixels so that the picture stays crisp at any size.
#pragma once

#include <cstdint>
#include <vector>

namespace zarvex {

struct TPictureOptions {
  // The largest whole multiple that fits the area; off, the fixed scale of the window mode.
  bool IntegerScale = true;
  // Columns 8/7 as wide as rows are high, the console's pixel shape on a television.
  bool PixelAspect = false;
  // The top and bottom 8 rows left out, as televisions hid them.
  bool CropOverscan = false;
};

inline constexpr int OverscanRows = 8;

struct TPictureLayout {
  int X = 0;  // top left in the area; negative when the picture is larger than the area
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int Scale = 1;     // each frame row is this many pixels high
  int FirstRow = 0;  // the frame's rows shown, from FirstRow on
  int Rows = 0;

  friend bool operator==(const TPictureLayout&, const TPictureLayout&) = default;
};

// The picture's width for a row height of scale pixels: 256 columns, or at 8:7 the nearest whole
// width to 256 * 8/7 * scale.
int PictureWidth(int scale, bool pixelAspect);

// The picture centred in an area of areaWidth x areaHeight. fixedScale (1 or 2) is the window
// mode's size; with IntegerScale the scale is the largest that fits, at least 1.
TPictureLayout LayoutPicture(int areaWidth, int areaHeight, int fixedScale,
                             const TPictureOptions& options);

// The frame column each of width picture columns shows: nearest-neighbour, the 256 columns
// spread evenly, so that their blocks differ by at most one pixel in width.
void PictureColumns(int width, std::vector<std::uint8_t>& columns);

}  // namespace zarvex

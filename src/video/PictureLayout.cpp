/*
 * Works out where the picture is drawn and how large. LayoutPicture settles the rows and the
 * scale, takes the width from PictureWidth and centres the result; PictureColumns maps a picture
 * width back to frame columns.
 */
#include "video/PictureLayout.h"

#include <algorithm>

#include "video/FrameBuffer.h"

namespace zarvex {

int PictureWidth(int scale, bool pixelAspect) {
  if (!pixelAspect) return FrameWidth * scale;
  // Scale 1 gives (4096 + 7) / 14 = 293, for an exact 292.57.
  return (FrameWidth * 8 * scale * 2 + 7) / 14;  // rounded to the nearest
}

TPictureLayout LayoutPicture(int areaWidth, int areaHeight, int fixedScale,
                             const TPictureOptions& options) {
  TPictureLayout layout;
  layout.FirstRow = options.CropOverscan ? OverscanRows : 0;
  layout.Rows = FrameHeight - 2 * layout.FirstRow;
  int scale = std::max(fixedScale, 1);
  if (options.IntegerScale) {
    // The height sets the first guess and the width can only lower it: 600 x 720 with 240 rows
    // starts at 3, but 768 is too wide, so 2 remains.
    scale = std::max(1, areaHeight / layout.Rows);
    while (scale > 1 && PictureWidth(scale, options.PixelAspect) > areaWidth) --scale;
  }
  layout.Scale = scale;
  layout.Width = PictureWidth(scale, options.PixelAspect);
  layout.Height = layout.Rows * scale;
  // Halves rounded down, as the window has always centred its picture.
  layout.X = (areaWidth - layout.Width) / 2;
  layout.Y = (areaHeight - layout.Height) / 2;
  return layout;
}

void PictureColumns(int width, std::vector<std::uint8_t>& columns) {
  columns.resize(static_cast<std::size_t>(std::max(width, 0)));
  // A width of 0 or less leaves the list empty and never reaches the division.
  for (int x = 0; x < width; ++x) {
    // The centre of picture column x, in frame columns.
    const int column = static_cast<int>((std::int64_t{2} * x + 1) * FrameWidth / (2 * width));
    // Fits a byte: at width 512 the last x, 511, gives 1023 * 256 / 1024 = 255.
    columns[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(column);
  }
}

}  // namespace zarvex

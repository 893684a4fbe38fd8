// Screen shots as PNG: the file read back with zlib, chunk by chunk under its CRC, shows the
// pixels the BMP of the same frame shows, through the palette; the suffix chooses the format.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/TestHosts.h"
#include "video/BmpFile.h"
#include "video/PngFile.h"
#include "video/ScreenShot.h"

namespace zarvex {
namespace {

// PNG stores its integers high byte first: 00 00 01 00 reads as 256. The caller must make sure
// that four bytes exist from that offset.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
         std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
}
// BMP stores its integers low byte first, so 00 01 00 00 reads as 256.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

struct TRgbPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // 0xRRGGBB, row 0 at the top
};

// A PNG of colour type 3, 8 bits, filter 0 on every row, as a reader would take it.
TRgbPicture DecodePalettePng(const std::vector<std::uint8_t>& png,
                             std::vector<std::string>& chunks) {
  TRgbPicture picture;
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8), signature);
  std::vector<std::uint8_t> palette;
  std::vector<std::uint8_t> packed;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The shortest, such as an
  // empty IEND, therefore takes 12 bytes.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Be32(png, at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    chunks.push_back(type);
    const std::uint8_t* data = png.data() + at + 8;
    // The CRC covers type and data but not the length, hence the start at offset 4 and length + 4
    // bytes. The inner call returns zlib's starting value.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + at + 4, length + 4);
    EXPECT_EQ(Be32(png, at + 8 + length), crc) << type;
    if (type == "IHDR") {
      picture.Width = static_cast<int>(Be32(png, at + 8));
      picture.Height = static_cast<int>(Be32(png, at + 12));
      // In order: bit depth 8, colour type 3 (palette), then compression, filter method and
      // interlace, all 0.
      EXPECT_EQ(std::vector<std::uint8_t>(data + 8, data + 13),
                (std::vector<std::uint8_t>{8, 3, 0, 0, 0}));
    } else if (type == "PLTE") {
      palette.assign(data, data + length);
    } else if (type == "IDAT") {
      // The data of several IDAT chunks forms one zlib stream, so it is joined before unpacking.
      packed.insert(packed.end(), data, data + length);
    }
    at += 12 + length;
  }
  // Each row has a filter byte before its pixels: 256 x 240 unpacks to 257 * 240 = 61680 bytes.
  std::vector<std::uint8_t> rows(std::size_t(picture.Width + 1) * picture.Height);
  uLongf size = static_cast<uLongf>(rows.size());
  // The size goes in as the room available and comes back as the bytes produced, so the next check
  // catches a stream that is too short.
  EXPECT_EQ(uncompress(rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(size, rows.size());
  for (int y = 0; y < picture.Height; ++y) {
    const std::uint8_t* row = rows.data() + std::size_t(y) * (picture.Width + 1);
    EXPECT_EQ(row[0], 0) << "filter of row " << y;
    for (int x = 0; x < picture.Width; ++x) {
      // Colour n has its red, green and blue at 3n to 3n + 2. A number beyond the palette becomes
      // 0xFFFFFFFF, which no BMP pixel can equal, so the comparison fails instead of reading out
      // of bounds.
      const std::size_t entry = 3u * row[1 + x];
      picture.Pixels.push_back(entry + 2 < palette.size()
                                   ? std::uint32_t(palette[entry]) << 16 |
                                         std::uint32_t(palette[entry + 1]) << 8 | palette[entry + 2]
                                   : 0xFFFFFFFFu);
    }
  }
  return picture;
}

// The BMP's pixels through its own colour table, top row first.
TRgbPicture DecodeBmp(const std::vector<std::uint8_t>& bmp) {
  TRgbPicture picture{static_cast<int>(Le32(bmp, 18)), static_cast<int>(Le32(bmp, 22)), {}};
  const std::size_t pixels = Le32(bmp, 10);
  // The rows are stored bottom-up, so the last one in the file is the top of the picture. Rows are
  // taken as Width bytes without padding, which holds for widths divisible by 4, such as 256.
  for (int y = picture.Height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.Width; ++x) {
      // The colour table follows the 14 + 40 header bytes, four bytes per colour with blue first:
      // colour 2 starts at 62 and has its red at 64.
      const std::size_t entry = 54 + 4u * bmp[pixels + std::size_t(y) * picture.Width + x];
      picture.Pixels.push_back(std::uint32_t(bmp[entry + 2]) << 16 |
                               std::uint32_t(bmp[entry + 1]) << 8 | bmp[entry]);
    }
  }
  return picture;
}

TEST(PngFileTest, PixelsEqualTheBmpsThroughThePalette) {
  test::TTempDir dir;
  TFrameBuffer frame;
  // As 5 is odd, x * 5 takes 256 different values modulo 256, so a single row already uses the
  // whole palette.
  for (int y = 0; y < FrameHeight; ++y) {
    // Every colour number 0-255, the rows shifted so that no two rows are alike.
    for (int x = 0; x < FrameWidth; ++x) frame.Row(y)[x] = std::uint8_t(x * 5 + y * 3);
  }
  SaveScreenShot(frame, "shot.png", TShotFormat::Png);
  SaveScreenShot(frame, "shot.bmp", TShotFormat::Bmp);
  std::vector<std::string> chunks;
  const TRgbPicture png = DecodePalettePng(test::ReadBytes("shot.png"), chunks);
  const TRgbPicture bmp = DecodeBmp(test::ReadBytes("shot.bmp"));
  // The exact list also rules out extra chunks and picture data split over several IDATs.
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  EXPECT_EQ(png.Width, FrameWidth);
  EXPECT_EQ(png.Height, FrameHeight);
  ASSERT_EQ(png.Pixels.size(), bmp.Pixels.size());
  // Compared as one bool, so that a mismatch does not print both pixel lists.
  EXPECT_TRUE(png.Pixels == bmp.Pixels);
  EXPECT_EQ(test::ReadBytes("shot.png"), EncodePng(frame));
}

// Only the last suffix counts, in any case of letters: "shot.png.bmp" is a BMP. A bare ".png"
// still means PNG, while "png" without the dot does not.
TEST(ScreenShotTest, TheSuffixChoosesTheFormat) {
  const struct {
    const char* path;
    TShotFormat format;
  } cases[] = {{"shot.png", TShotFormat::Png},     {"dir/SHOT.PNG", TShotFormat::Png},
               {"a.Png", TShotFormat::Png},        {"shot.bmp", TShotFormat::Bmp},
               {"shot", TShotFormat::Bmp},         {"png", TShotFormat::Bmp},
               {"shot.png.bmp", TShotFormat::Bmp}, {".png", TShotFormat::Png}};
  for (const auto& c : cases) EXPECT_EQ(ShotFormatOf(c.path), c.format) << c.path;
}

}  // namespace
}  // namespace zarvex

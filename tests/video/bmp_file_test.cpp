// Screen shots: the BMP file read back byte by byte, and a file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileIo.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/TestHosts.h"
#include "video/BmpFile.h"
#include "video/SystemPalette.h"

namespace zarvex {
namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}

TEST(BmpFileTest, EightBitFileWithFullColourTableAndEveryRow) {
  test::TTempDir dir;
  TFrameBuffer frame;
  for (int y = 0; y < FrameHeight; ++y) {
    for (int x = 0; x < FrameWidth; ++x) frame.Row(y)[x] = std::uint8_t(x + 3 * y);
  }
  SaveFrameBufferBmp(frame, "shot.bmp");
  const std::vector<std::uint8_t> file = test::ReadBytes("shot.bmp");

  ASSERT_EQ(file.size(), 62518u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32(file, 2), 62518u);
  const std::uint32_t pixelsAt = Le32(file, 10);
  EXPECT_EQ(pixelsAt, 14u + 40u + 1024u);
  EXPECT_EQ(Le32(file, 14), 40u);   // header size
  EXPECT_EQ(Le32(file, 18), 256u);  // width
  EXPECT_EQ(Le32(file, 22), 240u);  // height: rows stored bottom-up
  EXPECT_EQ(Le16(file, 26), 1);     // planes
  EXPECT_EQ(Le16(file, 28), 8);     // bits per pixel
  EXPECT_EQ(Le32(file, 30), 0u);    // no compression
  const std::uint32_t coloursUsed = Le32(file, 46);
  EXPECT_TRUE(coloursUsed == 0 || coloursUsed == 256) << coloursUsed;

  const TColourTable& table = ColourTable();
  for (int n = 0; n < 256; ++n) {
    const std::size_t at = 54 + 4 * std::size_t(n);
    EXPECT_EQ(file[at], table[n].Blue) << n;
    EXPECT_EQ(file[at + 1], table[n].Green) << n;
    EXPECT_EQ(file[at + 2], table[n].Red) << n;
  }
  for (int y = 0; y < FrameHeight; ++y) {
    const std::size_t row = pixelsAt + std::size_t(FrameHeight - 1 - y) * FrameWidth;
    for (int x = 0; x < FrameWidth; ++x) {
      ASSERT_EQ(file[row + x], frame.At(x, y)) << "x " << x << ", row " << y;
    }
  }
}

// The fields a reader may show or use beyond the picture, as screen shots have always carried
// them, so files stay byte for byte what earlier versions wrote.
TEST(BmpFileTest, HeaderFieldsAsEarlierScreenShotsCarriedThem) {
  test::TTempDir dir;
  SaveFrameBufferBmp(TFrameBuffer{}, "shot.bmp");
  const std::vector<std::uint8_t> file = test::ReadBytes("shot.bmp");
  ASSERT_EQ(file.size(), 62518u);

  struct TField {
    const char* Name;
    std::size_t At;
    std::uint32_t Value;
  };
  const TField fields[] = {
      {"reserved", 6, 0},
      {"pixel bytes", 34, 61440},
      {"dots per metre across", 38, 3937},
      {"dots per metre down", 42, 3937},
      {"colours used", 46, 256},
      {"colours important", 50, 256},
  };
  for (const TField& field : fields) EXPECT_EQ(Le32(file, field.At), field.Value) << field.Name;
  for (int n = 0; n < 256; ++n) EXPECT_EQ(file[54 + 4 * std::size_t(n) + 3], 0) << "entry " << n;
}

TEST(BmpFileTest, UnwritablePathThrowsNamingTheFile) {
  test::TTempDir dir;
  const std::string path = (dir.Path() / "missing" / "shot.bmp").string();
  try {
    SaveFrameBufferBmp(TFrameBuffer{}, path);
    FAIL() << "expected a file error";
  } catch (const TFileError& error) {
    EXPECT_EQ(error.Path(), path);
    EXPECT_FALSE(error.Reason().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A write that fails part-way, here at a file-size limit, leaves an earlier file of that name as it
// was and no temporary file beside it.
TEST(BmpFileTest, FailedWriteKeepsTheEarlierFile) {
  if (!test::TFileSizeLimit::Supported()) GTEST_SKIP() << "no file-size limit here";
  test::TTempDir dir;
  const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  test::WriteBytes("shot.bmp", earlier);

  bool threw = false;
  {
    test::TFileSizeLimit full(4096);  // far below the picture's 62518 bytes
    try {
      SaveFrameBufferBmp(TFrameBuffer{}, "shot.bmp");
    } catch (const TFileError& error) {
      threw = true;
      EXPECT_EQ(error.Path(), "shot.bmp");
    }
  }

  EXPECT_TRUE(threw);
  EXPECT_EQ(test::ReadBytes("shot.bmp"), earlier);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace zarvex

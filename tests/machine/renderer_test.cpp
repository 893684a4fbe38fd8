// The band renderer against the pixel-by-pixel picture model, on random video memory, and a few
// hand-made sprites whose expected pixels are plain to see.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "machine/Machine.h"
#include "machine/PictureModel.h"
#include "machine/PictureRegisters.h"

namespace zarvex {
namespace {

constexpr std::uint8_t kUntouched = 0xA5;

// A machine whose pattern pages show the pattern area of its own video memory (CHR RAM).
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() {
    for (int k = 0; k < 8; ++k) {
      machine.Board.Banks.PatternPages[k] =
          TPage{machine.VideoMemory, std::uint32_t(k * 0x400), 0x3FF};
    }
    machine.FrameBuffer.Pixels.fill(kUntouched);
  }

  void FillRandom(unsigned seed) {
    std::mt19937 random(seed);
    auto byte = [&random] { return std::uint8_t(random() & 0xFF); };
    for (int a = 0; a < 0x3000; ++a) machine.VideoMemory[a] = byte();       // patterns, name tables
    for (int a = 0x3F00; a < 0x3F20; ++a) machine.VideoMemory[a] = byte();  // all 8 bits drawn
    for (std::uint8_t& b : machine.SpriteMemory) b = byte();
  }

  TFrameBuffer Expected(int first, int last) const {
    TFrameBuffer expected;
    expected.Pixels.fill(kUntouched);
    test::TPictureInputs::Of(machine).PaintBand(expected, machine.BandScrollX, machine.BandScrollY,
                                                first, last);
    return expected;
  }

  // Draws the band over an untouched frame and compares it with the model's.
  testing::AssertionResult DrawsBandLikeTheModel(int first, int last) {
    machine.FrameBuffer.Pixels.fill(kUntouched);
    machine.RenderBackground(first, last);
    return test::SamePicture(machine.FrameBuffer, Expected(first, last));
  }

  Machine machine;
};

struct BandCase {
  const char* name;
  std::uint8_t control;
  std::uint8_t mask;
  std::uint8_t scrollX;
  std::uint8_t scrollY;
  int first;
  int last;
  bool crowdAtFirst = false;  // sprites' tops spread from 17 lines above the band to inside it
};

void PrintTo(const BandCase& c, std::ostream* out) {
  *out << c.name;
}

class BandTest : public RendererTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, MatchesThePictureModel) {
  const BandCase& c = GetParam();
  for (unsigned seed = 1; seed <= 3; ++seed) {
    FillRandom(seed);
    if (c.crowdAtFirst) {
      for (int n = 0; n < 64; ++n)
        machine.SpriteMemory[4 * n] = std::uint8_t(c.first - 17 + n % 20);
    }
    machine.PpuControl = c.control;
    machine.PpuMask = c.mask;
    machine.BandScrollX = c.scrollX;
    machine.BandScrollY = c.scrollY;
    EXPECT_TRUE(DrawsBandLikeTheModel(c.first, c.last)) << "seed " << seed;
  }
}

constexpr std::uint8_t kShown = 0x08;

INSTANTIATE_TEST_SUITE_P(
    Bands, BandTest,
    ::testing::Values(BandCase{"ShortBandFromMidTile", 0x00, kShown, 0, 0, 10, 20},
                      BandCase{"WholePicture", 0x00, kShown, 0, 0, 0, 238},
                      BandCase{"FineStartWrapsIntoTableBelow", 0x00, kShown, 0, 236, 0, 238},
                      BandCase{"TableBelowWrapsBackAbove", 0x02, kShown, 0, 200, 30, 238},
                      BandCase{"ScrollXContinuesInTableToTheSide", 0x01, kShown, 200, 0, 0, 100},
                      BandCase{"LowBitsOfScrollXUnused", 0x00, kShown, 15, 3, 5, 60},
                      BandCase{"BothScrollsLastTableHighPatterns", 0x13, kShown, 77, 131, 37, 190},
                      BandCase{"SpritesFromHighPatternTable", 0x08, kShown, 0, 0, 0, 238},
                      BandCase{"TallSprites", 0x20, kShown, 9, 50, 0, 238},
                      BandCase{"TallSpritesInShortBand", 0x28, kShown, 0, 0, 100, 104, true},
                      BandCase{"SpritesCrowdingTheBandStart", 0x00, kShown, 0, 0, 60, 70, true},
                      BandCase{"HiddenBackground", 0x00, 0x00, 0, 0, 100, 120},
                      BandCase{"HiddenBackgroundLastBand", 0x00, 0x00, 0, 0, 200, 238},
                      BandCase{"EmptyBandShown", 0x00, kShown, 0, 0, 50, 49},
                      BandCase{"EmptyBandHidden", 0x20, 0x00, 0, 0, 50, 49},
                      BandCase{"EmptyBandAtTheBottom", 0x00, 0x00, 0, 0, 239, 238},
                      BandCase{"BandBehindItsStartDrawsNothing", 0x00, 0x00, 0, 0, 200, 0}),
    [](const ::testing::TestParamInfo<BandCase>& param) { return param.param.name; });

// Pattern pages taken from a bank image in scrambled order, and name tables of a few tiles, so
// that each page look-up must honour its page and tiles repeat within a band.
TEST_F(RendererTest, BankedPagesAndRepeatedTilesMatchThePictureModel) {
  struct Case {
    std::uint8_t control;
    std::uint8_t scrollX;
    std::uint8_t scrollY;
    int first;
    int last;
  };
  const Case cases[] = {{0x00, 0, 0, 0, 238},
                        {0x38, 93, 21, 3, 238},
                        {0x12, 200, 236, 12, 107},
                        {0x21, 8, 250, 40, 61}};
  std::vector<std::uint8_t> bank(32 * 0x400);
  for (unsigned seed = 1; seed <= 3; ++seed) {
    FillRandom(seed);
    std::mt19937 random(seed + 100);
    for (std::uint8_t& b : bank) b = std::uint8_t(random() & 0xFF);
    for (unsigned k = 0; k < 8; ++k) {
      const auto offset = std::uint32_t((7 * k + 3 * seed) % 32 * 0x400);
      machine.Board.Banks.PatternPages[k] = TPage{bank.data(), offset, 0x3FF};
    }
    for (int a = 0x2000; a < 0x3000; ++a) {
      if ((a & 0x3FF) < ppu::AttributeTableOffset) machine.VideoMemory[a] &= 0x87;  // 16 tiles
    }
    machine.PpuMask = kShown;
    for (const Case& c : cases) {
      machine.PpuControl = c.control;
      machine.BandScrollX = c.scrollX;
      machine.BandScrollY = c.scrollY;
      EXPECT_TRUE(DrawsBandLikeTheModel(c.first, c.last))
          << "seed " << seed << ", control " << int(c.control) << ", band " << c.first << "-"
          << c.last;
    }
  }
}

TEST_F(RendererTest, ScrollXMovesInWholeTiles) {
  FillRandom(7);
  machine.PpuMask = kShown;
  machine.BandScrollX = 8;
  machine.RenderBackground(0, 238);
  const TFrameBuffer oneTile = machine.FrameBuffer;
  for (std::uint8_t scrollX = 9; scrollX <= 15; ++scrollX) {
    machine.BandScrollX = scrollX;
    machine.FrameBuffer.Pixels.fill(kUntouched);
    machine.RenderBackground(0, 238);
    EXPECT_TRUE(test::SamePicture(machine.FrameBuffer, oneTile)) << "scroll X " << int(scrollX);
  }
}

// Hand-made sprites over a hidden background (colour 63), pixel by pixel.
class SpriteTest : public RendererTest {
 protected:
  SpriteTest() {
    // Tile 1: solid value 1. Tile 2: value 3 on its top row only. Tile 3: value 2 on its
    // bottom row only. Tile 4: only its leftmost column, value 1.
    for (int r = 0; r < 8; ++r) machine.VideoMemory[16 * 1 + r] = 0xFF;
    machine.VideoMemory[16 * 2 + 0] = machine.VideoMemory[16 * 2 + 8] = 0xFF;
    machine.VideoMemory[16 * 3 + 8 + 7] = 0xFF;
    for (int r = 0; r < 8; ++r) machine.VideoMemory[16 * 4 + r] = 0x80;
    for (int i = 0; i < 16; ++i) machine.VideoMemory[0x3F10 + i] = std::uint8_t(0x20 + i);
    for (int n = 0; n < 64; ++n) machine.SpriteMemory[4 * n] = 0xF0;  // off the picture
  }
  void Place(int n, int y, int tile, int attributes, int x) {
    const std::uint8_t bytes[4] = {std::uint8_t(y), std::uint8_t(tile), std::uint8_t(attributes),
                                   std::uint8_t(x)};
    for (int i = 0; i < 4; ++i) machine.SpriteMemory[4 * n + i] = bytes[i];
  }
  std::uint8_t At(int x, int y) const { return machine.FrameBuffer.At(x, y); }
};

TEST_F(SpriteTest, LowerNumberedSpriteIsOnTop) {
  Place(5, 40, 1, 0x01, 100);  // palette 1, value 1: colour $25
  Place(2, 44, 1, 0x02, 104);  // palette 2, value 1: colour $29
  machine.RenderBackground(30, 60);
  EXPECT_EQ(At(103, 43), 0x25);
  EXPECT_EQ(At(104, 44), 0x29) << "overlap: sprite 2 covers sprite 5";
  EXPECT_EQ(At(107, 47), 0x29);
  EXPECT_EQ(At(100, 48), HiddenBackgroundColour);
}

TEST_F(SpriteTest, TransparentPixelsLeaveTheBackground) {
  Place(0, 10, 2, 0x00, 0);
  machine.RenderBackground(0, 20);
  EXPECT_EQ(At(0, 10), 0x23) << "value 3 of palette 0";
  EXPECT_EQ(At(0, 11), HiddenBackgroundColour) << "value 0 never writes, not even $3F10";
}

TEST_F(SpriteTest, RightEdgeClipsWithoutWrapping) {
  Place(0, 20, 1, 0x00, 252);
  machine.RenderBackground(0, 30);
  for (int x = 252; x < 256; ++x) EXPECT_EQ(At(x, 20), 0x21) << x;
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 21), HiddenBackgroundColour) << x;
}

TEST_F(SpriteTest, FlipsMirrorRowsAndColumns) {
  Place(0, 10, 4, 0x40, 50);  // horizontal flip: the left column lands on the right
  Place(1, 10, 2, 0x80, 70);  // vertical flip: the top row lands at the bottom
  machine.RenderBackground(0, 30);
  EXPECT_EQ(At(57, 12), 0x21);
  EXPECT_EQ(At(50, 12), HiddenBackgroundColour);
  EXPECT_EQ(At(70, 17), 0x23);
  EXPECT_EQ(At(70, 10), HiddenBackgroundColour);
}

TEST_F(SpriteTest, TallSpriteWithVerticalFlipStartsWithLowerTilesLastRow) {
  machine.PpuControl = 0x20;
  Place(0, 100, 2, 0x80, 30);  // tiles 2 (top) and 3 (bottom)
  machine.RenderBackground(90, 130);
  EXPECT_EQ(At(30, 100), 0x22) << "tile 3's last row, value 2";
  EXPECT_EQ(At(30, 115), 0x23) << "tile 2's first row, value 3";
  EXPECT_EQ(At(30, 101), HiddenBackgroundColour);
}

TEST_F(SpriteTest, SpritesAboveTheBandShowOnlyTheirRowsInsideIt) {
  Place(0, 42, 1, 0x00, 10);  // first - 8: ends just above the band
  Place(1, 43, 1, 0x00, 20);  // first - 7: its last row is the band's first line
  machine.RenderBackground(50, 60);
  EXPECT_EQ(At(10, 50), HiddenBackgroundColour);
  EXPECT_EQ(At(20, 50), 0x21);
  EXPECT_EQ(At(20, 49), kUntouched) << "nothing above the band";
}

TEST_F(SpriteTest, SpritesAreDrawnOneLinePastTheBand) {
  machine.PpuMask = kShown;
  Place(0, 200, 1, 0x00, 0);
  Place(1, 239, 1, 0x00, 8);
  machine.RenderBackground(100, 200);
  EXPECT_EQ(At(0, 201), 0x21);
  EXPECT_EQ(At(1, 202), kUntouched);
  machine.RenderBackground(210, 238);
  EXPECT_EQ(At(8, 239), 0x21) << "Y 239 shows on line 239, drawn with the band ending at 238";
  EXPECT_EQ(At(0, 239), kUntouched) << "the background never reaches row 239";
}

}  // namespace
}  // namespace zarvex

// The drawing surface's own operations on the offscreen platform: its life, fill, the rotated and
// blended picture with its transparent colour, and text with no box behind it.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "platform/qt/DXDraw.h"

namespace zarvex {
namespace {

constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kWhite = qRgb(255, 255, 255);

TEST(DXDrawTest, DrawsOnlyBetweenInitialiseAndFinalise) {
  TDXDraw surface;
  EXPECT_FALSE(surface.CanDraw());
  surface.SetSurfaceSize(64, 32);
  surface.Initialise();
  ASSERT_TRUE(surface.CanDraw());
  EXPECT_EQ(surface.BackSurface().size(), QSize(64, 32));
  EXPECT_EQ(surface.BackSurface().pixel(63, 31), qRgb(0, 0, 0)) << "a new surface is black";
  surface.Fill(0x123456);
  EXPECT_EQ(surface.BackSurface().pixel(0, 0), qRgb(0x12, 0x34, 0x56));
  surface.Finalise();
  EXPECT_FALSE(surface.CanDraw());
  surface.Fill(0xFFFFFF);
  EXPECT_EQ(surface.BackSurface().pixel(0, 0), qRgb(0x12, 0x34, 0x56)) << "nothing drawn";

  surface.SetSurfaceSize(0, 0);
  surface.Initialise();
  EXPECT_FALSE(surface.CanDraw()) << "no surface of no size";
}

// A 20 x 10 white bar whose four left columns are black, the transparent colour, drawn at the
// centre of a blue surface: turned a quarter clockwise its black end is at the top.
TEST(DXDrawTest, DrawRotatedTurnsBlendsAndLeavesOutTheTransparentColour) {
  QImage bar(20, 10, QImage::Format_Indexed8);
  bar.setColorTable({qRgb(0, 0, 0), kWhite});
  bar.fill(1);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 4; ++x) bar.setPixel(x, y, 0);
  }
  const QImage picture = WithTransparentColour(bar, qRgb(0, 0, 0));
  struct TProbe {
    int x, y;
    QRgb colour;
  };
  struct TCase {
    int angle;
    std::vector<TProbe> probes;
  };
  const TCase cases[] = {
      {0, {{50, 50, kWhite}, {58, 52, kWhite}, {41, 50, kBlue}, {50, 44, kBlue}, {61, 50, kBlue}}},
      {64, {{50, 50, kWhite}, {52, 58, kWhite}, {50, 41, kBlue}, {44, 50, kBlue}, {50, 61, kBlue}}},
      {128, {{50, 50, kWhite}, {42, 52, kWhite}, {58, 50, kBlue}}},
  };
  TDXDraw surface;
  surface.SetSurfaceSize(100, 100);
  surface.Initialise();
  for (const TCase& c : cases) {
    surface.Fill(0x0000FF);
    surface.DrawRotated(picture, QPoint(50, 50), c.angle, 255);
    for (const TProbe& p : c.probes) {
      EXPECT_EQ(surface.BackSurface().pixel(p.x, p.y), p.colour)
          << "angle " << c.angle << " at " << p.x << "," << p.y;
    }
  }

  surface.Fill(0x0000FF);
  surface.DrawRotated(picture, QPoint(50, 50), 0, 128);
  const QRgb blended = surface.BackSurface().pixel(50, 50);
  EXPECT_NEAR(qRed(blended), 128, 2);
  EXPECT_NEAR(qGreen(blended), 128, 2);
  EXPECT_EQ(qBlue(blended), 255);
  EXPECT_EQ(surface.BackSurface().pixel(41, 50), kBlue);
}

// The text lands at the top left over what is there: only the grey and blends of it with white.
TEST(DXDrawTest, TextOutDrawsWithNoBoxBehind) {
  TDXDraw surface;
  surface.SetSurfaceSize(256, 240);
  surface.Initialise();
  surface.Fill(0x686868);
  {
    TDXDraw::TCanvas canvas(surface);
    canvas.TextOut(QPoint(0, 0), "88.88 FPS", QColor(255, 255, 255), 8);
  }
  const QImage& image = surface.BackSurface();
  int white = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel == kWhite) {
        ++white;
        EXPECT_TRUE(x < 100 && y < 20) << x << "," << y;
      }
      const bool greyOrWhite =
          qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) >= 0x68;
      ASSERT_TRUE(greyOrWhite) << std::hex << pixel << " at " << std::dec << x << "," << y;
    }
  }
  EXPECT_GT(white, 20);
}

}  // namespace
}  // namespace zarvex

// zarvex-icon-render SIZE FILE.png: writes the program's icon, as the window draws it, at SIZE x
// SIZE pixels (the hicolor PNG icons are made this way at build time).
// zarvex-icon-render --compare FILE.png: compares a picture of the icon made elsewhere (the SVG
// icon rendered by another program) with the one drawn at its size; exits 1 when they differ.
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/ZarvexIcon.h"

namespace {

int Render(int size, const char* path) {
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "zarvex-icon-render: size %d is not 16 to 1024\n", size);
    return 64;
  }
  if (!zarvex::DrawZarvexIcon(size).save(QString::fromLocal8Bit(path), "PNG")) {
    std::fprintf(stderr, "zarvex-icon-render: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

int ChannelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Whether the pixel lies inside one flat colour of the picture, a pixel away from any edge.
bool InsideFlatColour(const QImage& image, int x, int y) {
  constexpr int kReach = 1;
  if (x < kReach || y < kReach || x >= image.width() - kReach || y >= image.height() - kReach) {
    return false;
  }
  const QRgb colour = image.pixel(x, y);
  for (int dy = -kReach; dy <= kReach; ++dy) {
    for (int dx = -kReach; dx <= kReach; ++dx) {
      if (image.pixel(x + dx, y + dy) != colour) return false;
    }
  }
  return true;
}

// Each renderer smooths edges its own way, so only the flat areas are compared: there, every
// pixel must show the same colour, which a moved shape or a changed colour breaks.
int Compare(const char* path) {
  const QImage other = QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_ARGB32);
  if (other.isNull() || other.width() != other.height() || other.width() < 16) {
    std::fprintf(stderr, "zarvex-icon-render: %s is no square picture\n", path);
    return 1;
  }
  const QImage own = zarvex::DrawZarvexIcon(other.width()).convertToFormat(QImage::Format_ARGB32);
  int compared = 0;
  int differing = 0;
  for (int y = 0; y < own.height(); ++y) {
    for (int x = 0; x < own.width(); ++x) {
      if (!InsideFlatColour(own, x, y)) continue;
      ++compared;
      if (ChannelDifference(own.pixel(x, y), other.pixel(x, y)) > 4) ++differing;
    }
  }
  std::printf("%d of %d pixels in flat areas differ\n", differing, compared);
  return differing == 0 && compared > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // No display is needed to draw into a picture.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--compare") return Compare(argv[2]);
  if (argc == 3) return Render(std::atoi(argv[1]), argv[2]);
  std::fputs("Usage: zarvex-icon-render SIZE FILE.png | --compare FILE.png\n", stderr);
  return 64;
}

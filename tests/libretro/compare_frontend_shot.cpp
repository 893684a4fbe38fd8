// compare_frontend_shot ROM FRAMES SHOT.png: runs the core in the tests' own frontend for FRAMES
// frames and compares its last picture with the real frontend's screen shot of the same run.
// Exit status 0 when they are equal, 1 with the count of differing pixels otherwise, 2 when the
// shot cannot be read.
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "libretro/CoreHarness.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ROM FRAMES SHOT.png\n", argv[0]);
    return 2;
  }
  using zarvex::test::TCoreHarness;
  TCoreHarness& core = TCoreHarness::Instance();
  core.Start();
  if (!core.LoadFile(argv[1])) {
    std::fprintf(stderr, "the core refused %s\n", argv[1]);
    return 2;
  }
  core.RunFrames(std::atoi(argv[2]));
  const zarvex::test::TCoreFrame frame = core.Frame;
  core.Stop();

  const QImage shot = QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32);
  if (shot.isNull()) {
    std::fprintf(stderr, "cannot read the screen shot %s\n", argv[3]);
    return 2;
  }
  if (shot.width() != static_cast<int>(core.FrameWidth) ||
      shot.height() != static_cast<int>(core.FrameHeight)) {
    std::fprintf(stderr, "the screen shot is %d x %d, the core's frame %u x %u\n", shot.width(),
                 shot.height(), core.FrameWidth, core.FrameHeight);
    return 1;
  }
  long differing = 0;
  for (int y = 0; y < shot.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x) {
      const std::uint32_t own = frame[static_cast<std::size_t>(y) * core.FrameWidth + x];
      differing += ((row[x] ^ own) & 0xFFFFFF) != 0;
    }
  }
  if (differing != 0) {
    std::fprintf(stderr, "%ld pixels differ from the core's frame %s\n", differing, argv[2]);
    return 1;
  }
  return 0;
}

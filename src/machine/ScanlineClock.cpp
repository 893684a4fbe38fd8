// The scanline clock: called once per 115-cycle budget, it walks the 244 lines of a frame,
// draws the picture in bands between scroll changes (one frame in three), raises the status
// flags and NMIs, and hands the host its once-per-frame poll, present and message pump.
#include "machine/Machine.h"

namespace zarvex {

namespace {
constexpr std::int32_t kLinesPerFrame = 244;
constexpr std::int32_t kLastPictureLine = 238;
constexpr std::int32_t kVerticalBlankLine = 240;
constexpr std::int32_t kSkippedFrames = 2;  // two undrawn frames after every drawn one

constexpr std::uint8_t kStatusVerticalBlank = 0x80;
constexpr std::uint8_t kStatusSprite0 = 0x40;
constexpr std::uint8_t kControlNmiOnVerticalBlank = 0x80;
constexpr std::uint8_t kControlNmiOnSprite0 = 0x40;
constexpr std::uint8_t kMaskSprite0 = 0x10;
}  // namespace

TInterruptKind Machine::ScanlineTick() {
  LineCounter = (LineCounter + 1) % kLinesPerFrame;
  TInterruptKind answer = ikNone;

  if (LineCounter == 0) {
    PpuStatus = static_cast<std::uint8_t>(PpuStatus & ~kStatusVerticalBlank);
    BandStart = 0;
    Sprite0Line = SpriteMemory[0] + 8;
  } else if (LineCounter == kLastPictureLine) {
    if (FrameSkip != 0) {
      --FrameSkip;
    } else {
      RenderBackground(BandStart, kLastPictureLine);
      BandStart = kLastPictureLine + 1;
      FrameSkip = kSkippedFrames;
      Host.Display->PresentFrame(FrameBuffer);
    }
  }

  if (LineCounter <= kLastPictureLine) {
    if (ScrollChanged != 0) {
      // Close the band at the line before; the new scroll holds from this line on.
      if (FrameSkip == 0) RenderBackground(BandStart, LineCounter - 1);
      BandStart = LineCounter;
      BandScrollX = ScrollX;
      BandScrollY = ScrollY;
      ScrollChanged = 0;
    }
    if ((PpuMask & kMaskSprite0) != 0 && LineCounter == Sprite0Line) {
      PpuStatus = static_cast<std::uint8_t>(PpuStatus | kStatusSprite0);
      if ((PpuControl & kControlNmiOnSprite0) != 0) answer = ikNMI;
    }
    return answer;
  }

  if (LineCounter == kVerticalBlankLine) {
    PollPad();
    PpuStatus = static_cast<std::uint8_t>((PpuStatus & ~kStatusSprite0) | kStatusVerticalBlank);
    if ((PpuControl & kControlNmiOnVerticalBlank) != 0) answer = ikNMI;
    Host.Pump->ProcessMessages();
    if (!Host.Pump->EmulationRunning()) answer = ikStop;
  }
  return answer;
}

}  // namespace zarvex

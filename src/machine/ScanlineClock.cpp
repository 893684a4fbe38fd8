// The scanline clock: called once per 115-cycle budget, it walks the 244 lines of a frame,
// draws the picture in bands between scroll changes (one frame in three, or every frame), raises
// the status flags and NMIs, and hands the host its once-per-frame poll, present and message pump.
// It also tells the fast-forward of idle loops which of the coming lines only count.
#include <algorithm>

#include "machine/Machine.h"
#include "machine/PictureRegisters.h"

namespace zarvex {

TInterruptKind Machine::ScanlineTick() {
  LineCounter = (LineCounter + 1) % ppu::LinesPerFrame;
  TInterruptKind answer = ikNone;

  if (LineCounter == 0) {
    PpuStatus = static_cast<std::uint8_t>(PpuStatus & ~ppu::StatusVerticalBlank);
    BandStart = 0;
    Sprite0Line = SpriteMemory[0] + 8;
  } else if (LineCounter == ppu::LastPictureLine) {
    const bool drawn = FrameSkip == 0 || DrawEveryFrame;
    FrameSkip = FrameSkip == 0 ? ppu::SkippedFrames : FrameSkip - 1;
    if (drawn) {
      RenderBackground(BandStart, ppu::LastPictureLine);
      BandStart = ppu::LastPictureLine + 1;
      Host.Display->PresentFrame(FrameBuffer);
    }
  }

  if (LineCounter <= ppu::LastPictureLine) {
    if (ScrollChanged != 0) {
      // Close the band at the line before; the new scroll holds from this line on.
      if (FrameSkip == 0 || DrawEveryFrame) RenderBackground(BandStart, LineCounter - 1);
      BandStart = LineCounter;
      BandScrollX = ScrollX;
      BandScrollY = ScrollY;
      ScrollChanged = 0;
    }
    if ((PpuMask & ppu::MaskSprite0) != 0 && LineCounter == Sprite0Line) {
      PpuStatus = static_cast<std::uint8_t>(PpuStatus | ppu::StatusSprite0);
      if ((PpuControl & ppu::ControlNmiOnSprite0) != 0) answer = ikNMI;
    }
    return answer;
  }

  if (LineCounter == ppu::VerticalBlankLine) {
    Pads.PollPad();
    PpuStatus =
        static_cast<std::uint8_t>((PpuStatus & ~ppu::StatusSprite0) | ppu::StatusVerticalBlank);
    ++FrameCount;
    // The pump may save or load a state, or stop the loop: the CPU state then holds what the run
    // loop does after the tick, the budget of a new line and the interrupt to take.
    Cpu.PendingInterrupt = (PpuControl & ppu::ControlNmiOnVerticalBlank) != 0 ? ikNMI : ikNone;
    Cpu.Budget = Cpu.CyclesPerLine;
    Host.Pump->ProcessMessages();
    if (!EmulationRunning) return ikStop;  // the interrupt waits for the next run
    answer = Cpu.PendingInterrupt;
    Cpu.PendingInterrupt = ikNone;
  }
  return answer;
}

// Follows the cases of ScanlineTick: a tick is quiet on the lines where it only counts, and every
// line with work of its own (or a band to close) ends the quiet stretch.
std::int32_t Machine::QuietLinesAhead() const {
  if (LineCounter < 0 || LineCounter >= ppu::LinesPerFrame) return 0;
  const std::int32_t next = (LineCounter + 1) % ppu::LinesPerFrame;
  auto ticksBefore = [next](std::int32_t line) {
    return (line - next + ppu::LinesPerFrame) % ppu::LinesPerFrame;
  };
  std::int32_t quiet = std::min(
      {ticksBefore(0), ticksBefore(ppu::LastPictureLine), ticksBefore(ppu::VerticalBlankLine)});
  if ((PpuMask & ppu::MaskSprite0) != 0 && Sprite0Line >= 0 &&
      Sprite0Line <= ppu::LastPictureLine) {
    quiet = std::min(quiet, ticksBefore(Sprite0Line));
  }
  // A scroll change closes a band at the next picture line; after the picture that is line 0.
  if (ScrollChanged != 0 && next <= ppu::LastPictureLine) quiet = 0;
  return quiet;
}

// A quiet tick only counts the line.
void Machine::PassQuietLines(std::int32_t count) {
  LineCounter = (LineCounter + count) % ppu::LinesPerFrame;
}

}  // namespace zarvex

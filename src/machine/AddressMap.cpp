// Register dispatch for $2000-$5FFF, decoded on the exact address, and what a start, a reset and
// a free set the registers, memories and frame to.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "machine/Machine.h"

namespace zarvex {

namespace {
void LogIgnored(Machine& machine, const char* format, std::uint16_t address) {
  // The longest text, that of a write, takes 29 characters and a terminator, so 40 bytes hold it.
  char line[40];
  std::snprintf(line, sizeof line, format, static_cast<unsigned>(address));
  machine.Log(line);
}
}  // namespace

std::uint8_t Machine::ReadIoRegister(std::uint16_t address) {
  switch (address) {
    case 0x2002: return ReadPpuStatus();
    case 0x2007: return ReadVramData();
    case 0x4016: return Pads.ReadPad(0);
    case 0x4017: return Pads.ReadPad(1);
    default:
      // Only exact addresses match: $2008 is not folded onto $2000 but falls through to the log
      // and reads as $FF.
      if (address >= 0x4000 && address <= 0x4015) return Sound.ReadSoundRegister(address);
      LogIgnored(*this, "Ignore read at address $%4X", address);
      return 0xFF;
  }
}

void Machine::WriteIoRegister(std::uint16_t address, std::uint8_t value) {
  switch (address) {
    case 0x2000: PpuControl = value; return;
    case 0x2001: PpuMask = value; return;
    case 0x2002: PpuStatus = value; return;
    case 0x2003: OamAddress = value; return;
    case 0x2004: WriteOamData(value); return;
    case 0x2005: WriteScroll(value); return;
    case 0x2006: WriteVramAddress(value); return;
    case 0x2007: WriteVramData(value); return;
    // This case must stay ahead of the range test under default, which would otherwise hand $4014
    // to the sound registers.
    case 0x4014: SpriteDma(value); return;
    case 0x4016: Pads.WritePadStrobe(value); return;
    // The address has two roles: a read steps controller 2, while a write goes only to the sound
    // latch.
    case 0x4017: Sound.ApuLatch[0x17] = value; return;
    default:
      if (address >= 0x4000 && address <= 0x4015) {
        Sound.WriteSoundRegister(address, value);
        return;
      }
      LogIgnored(*this, "Ignore write at address $%4X", address);
  }
}

// Board.PatternRam points at VideoMemory, so this also blanks the pattern tables of images without
// CHR data.
void Machine::ClearMemories() {
  std::memset(VideoMemory, 0, sizeof VideoMemory);
  std::memset(SpriteMemory, 0, sizeof SpriteMemory);
  std::memset(BatteryRam, 0, sizeof BatteryRam);
  std::memset(WorkRam, 0, sizeof WorkRam);
  FrameCount = 0;
}

void Machine::ResetRegisters() {
  FrameSkip = 0;
  Pads.Reset();
  PpuControl = PpuMask = PpuStatus = OamAddress = 0;
  VramAddress = 0;
  DiscardRead = 1;
  // A half-finished $2005 pair is dropped here: the next write counts as X again.
  ScrollToggle = 0;
  LineCounter = 0;
}

void Machine::ClearFrame() {
  // One run from row 0 fills all these rows, which relies on them lying in memory without gaps.
  std::fill_n(FrameBuffer.Row(0), FrameWidth * (FrameHeight - 1), HiddenBackgroundColour);
}

}  // namespace zarvex

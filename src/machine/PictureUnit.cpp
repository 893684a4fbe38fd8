// The picture unit's CPU side: the registers $2002-$2007 and the sprite DMA at $4014.
#include <cstring>

#include "machine/Machine.h"
#include "machine/PictureRegisters.h"

namespace zarvex {

std::uint8_t Machine::ReadPpuStatus() {
  const std::uint8_t status = PpuStatus;
  PpuStatus =
      static_cast<std::uint8_t>(PpuStatus & ~(ppu::StatusVerticalBlank | ppu::StatusSprite0));
  return status;
}

void Machine::WriteScroll(std::uint8_t value) {
  if (ScrollToggle == 0) {
    ScrollX = value;
  } else if (value <= 239) {
    ScrollY = value;  // a Y beyond the picture is refused, but still flips the toggle
  }
  ScrollToggle = static_cast<std::uint8_t>(1 - ScrollToggle);
  ScrollChanged = 1;
}

void Machine::WriteVramAddress(std::uint8_t value) {
  VramAddress = static_cast<std::uint16_t>((VramAddress << 8) | value);
  DiscardRead = 1;
}

std::uint8_t Machine::ReadVramData() {
  if (DiscardRead != 0) {
    DiscardRead = 0;
    return 0xFF;
  }
  const std::uint16_t address = VramAddress & ppu::VramMask;
  const std::uint8_t result = address < 0x2000 ? ReadPattern(address) : VideoMemory[address];
  // Kept as a 16-bit sum: the mask of the next access folds it back.
  VramAddress = static_cast<std::uint16_t>(address + ((PpuControl & ppu::ControlStep32) ? 32 : 1));
  return result;
}

void Machine::WriteVramData(std::uint8_t value) {
  if ((PpuStatus & ppu::StatusWriteBlock) == 0) {
    const std::uint16_t address = VramAddress & ppu::VramMask;
    VideoMemory[address] = value;
    if ((address & 0x3000) == ppu::NameTables) {
      // NtMirrorXor is at most $C00, so the mirror stays inside the name-table area.
      VideoMemory[(address ^ Board.NtMirrorXor) & ppu::VramMask] = value;
    } else if (address == ppu::SpritePalettes) {
      for (int i = 0; i < 8; ++i) VideoMemory[ppu::BackgroundPalettes + 4 * i] = value;
    }
    VramAddress =
        static_cast<std::uint16_t>(address + ((PpuControl & ppu::ControlStep32) ? 32 : 1));
  }
  DiscardRead = 0;
}

void Machine::WriteOamData(std::uint8_t value) {
  SpriteMemory[OamAddress] = value;
  OamAddress = static_cast<std::uint8_t>(OamAddress + 1);
}

void Machine::SpriteDma(std::uint8_t value) {
  if (value < 0x80) {
    // Below the ROM the source is always work RAM, even for pages that name registers.
    std::memcpy(SpriteMemory, WorkRam + (value & 7) * 256, sizeof SpriteMemory);
    return;
  }
  // A 256-byte page never straddles two slices of the bank table.
  std::memcpy(SpriteMemory, Board.Banks.CpuByteAt(static_cast<std::uint16_t>(value << 8)),
              sizeof SpriteMemory);
}

}  // namespace zarvex

// An independent, pixel-by-pixel statement of what a band of the picture must look like, used
// to build the expected frame buffer of picture tests. It works on plain copies of the inputs
// (pattern bytes, video memory, sprite memory, registers), never on the machine itself.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "machine/Machine.h"
#include "video/FrameBuffer.h"

namespace zarvex::test {

struct TPictureInputs {
  std::vector<std::uint8_t> Patterns = std::vector<std::uint8_t>(0x2000);  // PPU $0000-$1FFF
  std::vector<std::uint8_t> Memory = std::vector<std::uint8_t>(0x4000);    // name tables, palettes
  std::array<std::uint8_t, 256> Sprites{};
  std::uint8_t Control = 0;
  std::uint8_t Mask = 0;

  // What the renderer of this machine sees right now.
  static TPictureInputs Of(const Machine& machine) {
    TPictureInputs inputs;
    for (int a = 0; a < 0x2000; ++a) inputs.Patterns[a] = machine.ReadPattern(std::uint16_t(a));
    inputs.Memory.assign(machine.VideoMemory, machine.VideoMemory + 0x4000);
    for (int i = 0; i < 256; ++i) inputs.Sprites[i] = machine.SpriteMemory[i];
    inputs.Control = machine.PpuControl;
    inputs.Mask = machine.PpuMask;
    return inputs;
  }

  // Value 0-3 of pixel column (0 = left) of the 8-pixel row at a pattern address.
  int PatternPixel(int address, int column) const {
    const int bit = 7 - column;
    return ((Patterns[address] >> bit) & 1) | (((Patterns[address + 8] >> bit) & 1) << 1);
  }

  // Background colour at (x, line) of a band scrolled by (scrollX, scrollY). The picture is a
  // 64 x 60 tile plane made of the four name tables; the fine X scroll is not used.
  std::uint8_t Background(int scrollX, int scrollY, int x, int line) const {
    int tileY = (scrollY + line) / 8;
    int table = 0x2000 + 0x400 * (Control & 3);
    if (tileY >= 30) {
      tileY -= 30;
      table ^= 0x800;
    }
    int tileX = scrollX / 8 + x / 8;
    if (tileX >= 32) {
      tileX -= 32;
      table ^= 0x400;
    }
    const int tile = Memory[table + 32 * tileY + tileX];
    const int attribute = Memory[table + 0x3C0 + 8 * (tileY / 4) + tileX / 4];
    const int quadrant = (tileY / 2 % 2) * 2 + tileX / 2 % 2;  // 0 top left ... 3 bottom right
    const int palette = (attribute >> (2 * quadrant)) & 3;
    const int patternBase = (Control & 0x10) ? 0x1000 : 0;
    const int value = PatternPixel(patternBase + 16 * tile + (scrollY + line) % 8, x % 8);
    return Memory[0x3F00 + 4 * palette + value];
  }

  // Colour of the frontmost opaque sprite pixel at (x, line), or -1 where no sprite shows.
  int Sprite(int x, int line) const {
    const int height = (Control & 0x20) ? 16 : 8;
    for (int n = 0; n < 64; ++n) {
      const int top = Sprites[4 * n];
      const int tile = Sprites[4 * n + 1];
      const int attributes = Sprites[4 * n + 2];
      const int left = Sprites[4 * n + 3];
      int row = line - top;
      int column = x - left;
      if (row < 0 || row >= height || column < 0 || column >= 8) continue;
      if (attributes & 0x80) row = height - 1 - row;
      if (attributes & 0x40) column = 7 - column;
      const int address = height == 16
                              ? (tile & 1) * 0x1000 + (tile & 0xFE) * 16 + (row / 8) * 16 + row % 8
                              : ((Control & 0x08) ? 0x1000 : 0) + 16 * tile + row;
      const int value = PatternPixel(address, column);
      if (value != 0) return Memory[0x3F10 + 4 * (attributes & 3) + value];
    }
    return -1;
  }

  // Paints what drawing the band first..last must leave: its background (or colour 63 on one
  // row more when the background is hidden), then the sprites on lines first..last + 1.
  void PaintBand(TFrameBuffer& frame, int scrollX, int scrollY, int first, int last) const {
    const int end = last + 1;
    for (int line = first; line <= end; ++line) {
      for (int x = 0; x < FrameWidth; ++x) {
        std::uint8_t& pixel = frame.Row(line)[x];
        if (!(Mask & 0x08)) {
          pixel = HiddenBackgroundColour;
        } else if (line < end) {
          pixel = Background(scrollX, scrollY, x, line);
        }
        const int sprite = Sprite(x, line);
        if (sprite >= 0) pixel = std::uint8_t(sprite);
      }
    }
  }
};

// Compares rows 0 to lastRow and names the first pixel that differs.
inline ::testing::AssertionResult SamePicture(const TFrameBuffer& actual,
                                              const TFrameBuffer& expected,
                                              int lastRow = FrameHeight - 1) {
  for (int y = 0; y <= lastRow; ++y) {
    for (int x = 0; x < FrameWidth; ++x) {
      if (actual.At(x, y) != expected.At(x, y)) {
        return ::testing::AssertionFailure()
               << "first difference at x " << x << ", row " << y << ": got " << int(actual.At(x, y))
               << ", expected " << int(expected.At(x, y));
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace zarvex::test

// The band renderer: the background of a band of lines with one scroll position, then every
// sprite that touches it, in whole rows of the frame buffer.
//
// A tile row is drawn eight pixels at a time in one 64-bit word, pixel k in byte k: each plane
// byte becomes a mask with $FF in the bytes of its set bits, and the masks pick each byte's
// colour from the palette with no look-up per pixel. A band decodes each tile once per palette
// and copies it wherever it shows again. Sprites blend their row into the frame the same way,
// through the mask of their opaque pixels.
#include <algorithm>
#include <array>
#include <cstring>

#include "machine/Machine.h"
#include "machine/PictureRegisters.h"

namespace zarvex {

namespace {

// Byte k is $FF where bit 7 - k of the plane byte (pixel k, 0 the leftmost) is set.
constexpr std::array<std::uint64_t, 256> kPixelMasks = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned k = 0; k < 8; ++k) {
      if ((b >> (7 - k)) & 1u) table[b] |= std::uint64_t{0xFF} << (8 * k);
    }
  }
  return table;
}();

// The same for a horizontally flipped sprite: byte k is $FF where bit k is set.
constexpr std::array<std::uint64_t, 256> kMirroredMasks = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned k = 0; k < 8; ++k) {
      if ((b >> k) & 1u) table[b] |= std::uint64_t{0xFF} << (8 * k);
    }
  }
  return table;
}();

constexpr std::uint64_t kEveryByte = 0x0101010101010101;

// A palette's colour 0 in all eight bytes of a word, and the differences that turn it into
// colour 1 (low plane set), colour 2 (high plane set) and colour 3 (both).
struct TWidePalette {
  std::uint64_t Colour0;
  std::uint64_t Low;
  std::uint64_t High;
  std::uint64_t Both;
};

inline TWidePalette WidePalette(const std::uint8_t* colours) {
  const std::uint64_t c0 = colours[0] * kEveryByte;
  const std::uint64_t c1 = colours[1] * kEveryByte;
  const std::uint64_t c2 = colours[2] * kEveryByte;
  const std::uint64_t c3 = colours[3] * kEveryByte;
  return {c0, c0 ^ c1, c0 ^ c2, c0 ^ c1 ^ c2 ^ c3};
}

// The eight colours of a row from the pixel masks of its two planes.
inline std::uint64_t Colours(std::uint64_t low, std::uint64_t high, const TWidePalette& palette) {
  return palette.Colour0 ^ (low & palette.Low) ^ (high & palette.High) ^
         (low & high & palette.Both);
}

// The eight colours of a tile row.
inline std::uint64_t RowColours(unsigned plane0, unsigned plane1, const TWidePalette& palette) {
  return Colours(kPixelMasks[plane0], kPixelMasks[plane1], palette);
}

// Byte by byte, so that the layout does not depend on the host's byte order; compilers make one
// access of each.
inline void StoreRow(std::uint8_t* out, std::uint64_t pixels) {
  for (int k = 0; k < 8; ++k) out[k] = static_cast<std::uint8_t>(pixels >> (8 * k));
}
inline std::uint64_t LoadRow(const std::uint8_t* in) {
  std::uint64_t pixels = 0;
  for (int k = 0; k < 8; ++k) pixels |= std::uint64_t{in[k]} << (8 * k);
  return pixels;
}

// The 16 bytes of a tile never straddle two pattern pages (tiles are 16-byte aligned, pages
// 1 KiB), so one page look-up serves all its rows.
inline const std::uint8_t* TileBytes(const TBankTable& banks, unsigned address) {
  return banks.PatternPages[(address >> 10) & 7].At(static_cast<std::uint16_t>(address));
}

// The tile rows a band has drawn, by tile and background palette: a tile that shows again in
// the same palette is copied instead of decoded. It lives for one band (64 KiB on the stack of
// the call), so nothing it holds can go stale.
class TTileCache {
 public:
  static unsigned Key(unsigned tile, unsigned palette) { return palette << 8 | tile; }
  static unsigned Tile(unsigned key) { return key & 0xFF; }
  static unsigned Palette(unsigned key) { return key >> 8; }

  bool Has(unsigned key) const { return ((ready_[key >> 6] >> (key & 63)) & 1u) != 0; }
  const std::uint8_t* Rows(unsigned key) const { return rows_[key]; }  // 8 rows of 8 colours

  void Decode(unsigned key, const std::uint8_t* planes, const TWidePalette& colours,
              std::uint8_t* out) {
    for (int i = 0; i < 8; ++i, out += FrameWidth) {
      const std::uint64_t pixels = RowColours(planes[i], planes[i + 8], colours);
      StoreRow(rows_[key] + 8 * i, pixels);
      StoreRow(out, pixels);
    }
    ready_[key >> 6] |= std::uint64_t{1} << (key & 63);
  }

 private:
  std::uint64_t ready_[1024 / 64] = {};
  std::uint8_t rows_[1024][64];  // left unset: a tile's rows are read only once it is decoded
};

// The cache keys of a name table's tile row, attribute group by group (four columns that share
// an attribute byte, two palettes) from fromGroup to toGroup - 1. Returns the end of the keys.
inline unsigned* GroupKeys(unsigned* keys, const std::uint8_t* nameTable, std::int32_t tileRow,
                           std::int32_t fromGroup, std::int32_t toGroup) {
  const std::uint8_t* names = nameTable + 32 * tileRow;
  const std::uint8_t* attributes = nameTable + ppu::AttributeTableOffset + 8 * (tileRow >> 2);
  const std::int32_t rowShift = 2 * (tileRow & 2);
  for (std::int32_t group = fromGroup; group < toGroup; ++group, keys += 4) {
    const unsigned palettes = static_cast<unsigned>(attributes[group] >> rowShift);
    const unsigned left = TTileCache::Key(0, palettes & 3);
    const unsigned right = TTileCache::Key(0, (palettes >> 2) & 3);
    const std::uint8_t* tiles = names + 4 * group;
    keys[0] = left | tiles[0];
    keys[1] = left | tiles[1];
    keys[2] = right | tiles[2];
    keys[3] = right | tiles[3];
  }
  return keys;
}

}  // namespace

void Machine::RenderBackground(std::int32_t first, std::int32_t last) {
  // The clock never passes lines outside the picture; the clamp keeps any other caller in the
  // frame buffer and the name tables.
  first = std::max(first, 0);
  last = std::min(last, ppu::LastPictureLine);
  const std::int32_t end = last + 1;

  if ((PpuMask & ppu::MaskShowBackground) == 0) {
    // A hidden background fills one row past the band, like the sprites below.
    for (std::int32_t line = first; line <= end; ++line) {
      std::memset(FrameBuffer.Row(line), HiddenBackgroundColour, FrameWidth);
    }
    RenderSprites(first, end);
    return;
  }

  if (first >= end) {
    // No background line: only the sprites of the line after the band, if any.
    RenderSprites(first, end);
    return;
  }

  const unsigned patternBase = (PpuControl & ppu::ControlBackgroundPatterns) ? 0x1000 : 0x0000;
  const std::int32_t y = BandScrollY + first;
  std::int32_t fine = y & 7;
  std::int32_t tileRow = y >> 3;
  std::int32_t nameTable =
      ppu::NameTables + ppu::NameTableSize * (PpuControl & ppu::ControlNameTable);
  const TWidePalette palettes[4] = {WidePalette(VideoMemory + ppu::BackgroundPalettes),
                                    WidePalette(VideoMemory + ppu::BackgroundPalettes + 4),
                                    WidePalette(VideoMemory + ppu::BackgroundPalettes + 8),
                                    WidePalette(VideoMemory + ppu::BackgroundPalettes + 12)};
  TTileCache cache;
  std::int32_t line = first;
  std::int32_t count = std::min(8 - fine, end - line);
  std::uint8_t* rowStart = FrameBuffer.Pixels.data() + line * FrameWidth;

  while (line < end) {
    if (tileRow >= 30) {
      // Past the bottom of a name table: go on in the one above or below.
      tileRow -= 30;
      nameTable ^= 0x800;
    }

    // The tile and palette of each column, left to right: from the scrolled-to column on in
    // this name table, then on into the table to the side.
    unsigned groupKeys[40];
    const std::int32_t firstColumn = BandScrollX >> 3;  // horizontal scroll moves in whole tiles
    unsigned* side = GroupKeys(groupKeys, VideoMemory + nameTable, tileRow, firstColumn >> 2, 8);
    GroupKeys(side, VideoMemory + (nameTable ^ 0x400), tileRow, 0, (firstColumn + 3) >> 2);
    const unsigned* keys = groupKeys + (firstColumn & 3);

    if (count == 8) {
      // A whole tile row: copy what the band has decoded before, decode the rest.
      for (unsigned t = 0; t < 32; ++t) {
        const unsigned key = keys[t];
        std::uint8_t* out = rowStart + 8 * t;
        if (!cache.Has(key)) {
          const std::uint8_t* planes =
              TileBytes(Board.Banks, TTileCache::Tile(key) * 16u + patternBase);
          cache.Decode(key, planes, palettes[TTileCache::Palette(key)], out);
          continue;
        }
        const std::uint8_t* decoded = cache.Rows(key);
        for (unsigned i = 0; i < 8; ++i) std::memcpy(out + i * FrameWidth, decoded + 8 * i, 8);
      }
    } else {
      // The band's first or last tile row, cut short: not worth decoding whole tiles for. The
      // first finds nothing decoded yet.
      const bool anyDecoded = line != first;
      for (unsigned t = 0; t < 32; ++t) {
        const unsigned key = keys[t];
        std::uint8_t* out = rowStart + 8 * t;
        if (anyDecoded && cache.Has(key)) {
          const std::uint8_t* decoded = cache.Rows(key) + 8 * fine;
          for (std::int32_t i = 0; i < count; ++i, out += FrameWidth, decoded += 8) {
            std::memcpy(out, decoded, 8);
          }
          continue;
        }
        const TWidePalette& colours = palettes[TTileCache::Palette(key)];
        const std::uint8_t* planes =
            TileBytes(Board.Banks, TTileCache::Tile(key) * 16u + patternBase);
        for (std::int32_t i = fine; i < fine + count; ++i, out += FrameWidth) {
          StoreRow(out, RowColours(planes[i], planes[i + 8], colours));
        }
      }
    }

    line += count;
    rowStart += count * FrameWidth;
    fine = 0;
    count = std::min(8, end - line);
    ++tileRow;
  }

  RenderSprites(first, end);
}

void Machine::RenderSprites(std::int32_t first, std::int32_t end) {
  end = std::min(end, FrameHeight - 1);
  if (first > end) return;
  const bool tall = (PpuControl & ppu::ControlTallSprites) != 0;
  const std::int32_t height = tall ? 16 : 8;
  const unsigned patternBase = (PpuControl & ppu::ControlSpritePatterns) ? 0x1000 : 0x0000;

  // A sprite reaches the band when its top lies from lowestTop to end: one unsigned comparison,
  // as most sprites of a short band miss it.
  const std::int32_t lowestTop = first - height + 1;
  const auto topSpan = static_cast<std::uint32_t>(end - lowestTop);

  // From the highest number down, so that lower-numbered sprites end up on top.
  for (int n = 63; n >= 0; --n) {
    const std::uint8_t* sprite = SpriteMemory + 4 * n;
    const std::int32_t top = sprite[0];
    if (static_cast<std::uint32_t>(top - lowestTop) > topSpan) continue;
    const std::int32_t firstLine = std::max(first, top);
    const std::int32_t lastLine = std::min(end, top + height - 1);

    const unsigned tile = sprite[1];
    const std::uint8_t attributes = sprite[2];
    const std::int32_t left = sprite[3];

    // The rows of each tile share one pattern page; a tall sprite's two tiles may not.
    const unsigned upperTile =
        tall ? (tile & 1) * 0x1000 + (tile >> 1) * 32 : tile * 16 + patternBase;
    const std::uint8_t* upper = TileBytes(Board.Banks, upperTile);
    const std::uint8_t* lower = tall ? TileBytes(Board.Banks, upperTile + 16) : upper;

    const TWidePalette colours =
        WidePalette(VideoMemory + ppu::SpritePalettes + 4 * (attributes & 3));
    const std::uint64_t* masks =
        (attributes & ppu::AttributeFlipX) ? kMirroredMasks.data() : kPixelMasks.data();
    const bool flipY = (attributes & ppu::AttributeFlipY) != 0;
    const int visible = std::min(8, FrameWidth - left);  // nothing wraps past column 255

    std::uint8_t* out = FrameBuffer.Pixels.data() + firstLine * FrameWidth + left;
    for (std::int32_t line = firstLine; line <= lastLine; ++line, out += FrameWidth) {
      const std::int32_t row = flipY ? top + height - 1 - line : line - top;
      const std::uint8_t* bytes = (row < 8 ? upper : lower) + (row & 7);
      // A transparent row blends nothing in; drawing it anyway spares a hard-to-guess branch.
      const std::uint64_t low = masks[bytes[0]];
      const std::uint64_t high = masks[bytes[8]];
      const std::uint64_t opaque = low | high;
      const std::uint64_t pixels = Colours(low, high, colours);
      if (visible == 8) {
        StoreRow(out, (LoadRow(out) & ~opaque) | (pixels & opaque));
      } else {
        for (int k = 0; k < visible; ++k) {
          if ((opaque >> (8 * k)) & 1u) out[k] = static_cast<std::uint8_t>(pixels >> (8 * k));
        }
      }
    }
  }
}

}  // namespace zarvex

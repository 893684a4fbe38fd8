#include "python/Observation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "video/SystemPalette.h"

namespace zarvex {

namespace {

// Every colour number's red, green and blue, and its luma (ITU-R 601 weights), worked out once.
struct TColourLookups {
  std::array<std::uint32_t, ColourTableSize> Rgb{};   // red in the low byte, the top byte zero
  std::array<std::uint16_t, ColourTableSize> Luma{};  // 0-255 x 1000
  TColourLookups() {
    for (int index = 0; index < ColourTableSize; ++index) {
      const TRgb colour = SystemPalette[static_cast<std::size_t>(index % SystemColourCount)];
      Rgb[static_cast<std::size_t>(index)] =
          static_cast<std::uint32_t>(colour.Red | colour.Green << 8 | colour.Blue << 16);
      Luma[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(
          (299 * colour.Red + 587 * colour.Green + 114 * colour.Blue) / 1000);
    }
  }
};

const TColourLookups& Lookups() {
  static const TColourLookups lookups;
  return lookups;
}

// Each output pixel is the mean of the source pixels its area covers (integer bounds, rounded),
// so the grey picture is the same on every machine. A cell is 2 or 3 rows of 3 or 4 pixels; the
// optional row and column are added with a weight of 0 or 1, so the loops do not branch on them,
// and the division is a multiply and shift, exact for these small sums.
constexpr int kShift = 20;
constexpr auto kReciprocals = [] {
  std::array<unsigned, 13> reciprocals{};  // a cell holds 6 to 12 pixels
  for (unsigned count = 1; count < reciprocals.size(); ++count) {
    reciprocals[count] = ((1u << kShift) + count - 1) / count;
  }
  return reciprocals;
}();

struct TCellSpans {
  std::array<int, GraySide> First{};       // the first source row or column of each cell
  std::array<unsigned, GraySide> Extra{};  // 1 when the cell has its third row or fourth column
  constexpr TCellSpans(int source, int least) {
    for (int cell = 0; cell < GraySide; ++cell) {
      First[cell] = cell * source / GraySide;
      Extra[cell] = static_cast<unsigned>((cell + 1) * source / GraySide - First[cell] - least);
    }
  }
};
constexpr TCellSpans kRows(FrameHeight, 2);
constexpr TCellSpans kColumns(FrameWidth, 3);

// Output rows first to end - 1 of the 84.
void WriteGray84Rows(const TFrameBuffer& frame, int first, int end, std::uint8_t* into) {
  const auto& luma = Lookups().Luma;
  for (int oy = first; oy < end; ++oy) {
    const int y0 = kRows.First[oy];
    const unsigned extraRow = kRows.Extra[oy];
    const std::uint8_t* rows[3] = {frame.Row(y0), frame.Row(y0 + 1),
                                   frame.Row(std::min(y0 + 2, FrameHeight - 1))};
    for (int ox = 0; ox < GraySide; ++ox) {
      const int x0 = kColumns.First[ox];
      const unsigned extraColumn = kColumns.Extra[ox];
      const int x3 = std::min(x0 + 3, FrameWidth - 1);
      unsigned rowSums[3];
      for (int k = 0; k < 3; ++k) {
        const std::uint8_t* row = rows[k];
        rowSums[k] =
            luma[row[x0]] + luma[row[x0 + 1]] + luma[row[x0 + 2]] + extraColumn * luma[row[x3]];
      }
      const unsigned sum = rowSums[0] + rowSums[1] + extraRow * rowSums[2];
      const unsigned count = (2 + extraRow) * (3 + extraColumn);
      into[oy * GraySide + ox] =
          static_cast<std::uint8_t>(((sum + count / 2) * kReciprocals[count]) >> kShift);
    }
  }
}

}  // namespace

TObservationKind ObservationKindNamed(const std::string& name) {
  if (name == "rgb") return TObservationKind::Rgb;
  if (name == "indices") return TObservationKind::Indices;
  if (name == "ram") return TObservationKind::Ram;
  if (name == "gray84") return TObservationKind::Gray84;
  throw std::invalid_argument("unknown observation \"" + name +
                              "\": choose \"rgb\", \"indices\", \"ram\" or \"gray84\"");
}

std::size_t TObservationShape::Bytes() const {
  std::size_t bytes = 1;
  for (const std::size_t extent : Extents) {
    if (extent != 0) bytes *= extent;
  }
  return bytes;
}

TObservationShape ObservationShape(TObservationKind kind) {
  switch (kind) {
    case TObservationKind::Rgb: return {{FrameHeight, FrameWidth, 3}};
    case TObservationKind::Indices: return {{FrameHeight, FrameWidth, 0}};
    case TObservationKind::Ram: return {{WorkRamSize, 0, 0}};
    case TObservationKind::Gray84: return {{GraySide, GraySide, 0}};
  }
  return {};
}

namespace {

// Rows first to end - 1, four pixels at a time as 12 bytes, red, green, blue each, in two stores.
void WriteRgbRows(const TFrameBuffer& frame, int first, int end, std::uint8_t* into) {
  const auto& rgb = Lookups().Rgb;
  const std::uint8_t* pixel = frame.Row(first);
  into += static_cast<std::size_t>(first) * FrameWidth * 3;
  static_assert(FrameWidth % 4 == 0);
  for (auto left = static_cast<std::size_t>(end - first) * FrameWidth; left != 0;
       left -= 4, pixel += 4, into += 12) {
    const std::uint64_t c0 = rgb[pixel[0]], c1 = rgb[pixel[1]], c2 = rgb[pixel[2]],
                        c3 = rgb[pixel[3]];
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint64_t low = c0 | c1 << 24 | c2 << 48;
      const auto high = static_cast<std::uint32_t>(c2 >> 16 | c3 << 8);
      std::memcpy(into, &low, sizeof low);
      std::memcpy(into + 8, &high, sizeof high);
    } else {
      const std::uint64_t colours[4] = {c0, c1, c2, c3};
      for (int k = 0; k < 12; ++k)
        into[k] = static_cast<std::uint8_t>(colours[k / 3] >> 8 * (k % 3));
    }
  }
}

// A part's rows of rows in all: the parts are as even as whole rows allow.
struct TRowSpan {
  int First, End;
};
TRowSpan PartRows(int part, int parts, int rows) {
  return {part * rows / parts, (part + 1) * rows / parts};
}

}  // namespace

void WriteRgb(const TFrameBuffer& frame, std::uint8_t* into) {
  WriteRgbRows(frame, 0, FrameHeight, into);
}

// About 2 to 6 us of work a part: small enough that threads done with their own machines can
// share a slow one's, large enough that taking a part costs next to nothing.
int ObservationParts(TObservationKind kind) {
  switch (kind) {
    case TObservationKind::Rgb: return 8;
    case TObservationKind::Gray84: return 12;
    case TObservationKind::Indices:
    case TObservationKind::Ram: return 1;
  }
  return 1;
}

void WriteObservationPart(TObservationKind kind, const TEmulator& emulator, std::uint8_t* into,
                          int part) {
  const int parts = ObservationParts(kind);
  switch (kind) {
    case TObservationKind::Rgb: {
      const TRowSpan rows = PartRows(part, parts, FrameHeight);
      WriteRgbRows(emulator.Frame(), rows.First, rows.End, into);
      break;
    }
    case TObservationKind::Gray84: {
      const TRowSpan rows = PartRows(part, parts, GraySide);
      WriteGray84Rows(emulator.Frame(), rows.First, rows.End, into);
      break;
    }
    case TObservationKind::Indices:
      std::memcpy(into, emulator.Frame().Pixels.data(), emulator.Frame().Pixels.size());
      break;
    case TObservationKind::Ram:
      std::memcpy(into, emulator.WorkRam().data(), emulator.WorkRam().size());
      break;
  }
}

void WriteObservation(TObservationKind kind, const TEmulator& emulator, std::uint8_t* into) {
  for (int part = 0; part < ObservationParts(kind); ++part) {
    WriteObservationPart(kind, emulator, into, part);
  }
}

}  // namespace zarvex

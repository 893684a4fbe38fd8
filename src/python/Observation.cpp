#include "python/Observation.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "video/SystemPalette.h"

namespace zarvex {

namespace {

// Every colour number's red, green and blue, and its luma (ITU-R 601 weights), worked out once.
struct TColourLookups {
  std::array<std::array<std::uint8_t, 3>, ColourTableSize> Rgb{};
  std::array<std::uint16_t, ColourTableSize> Luma{};  // 0-255 x 1000
  TColourLookups() {
    for (int index = 0; index < ColourTableSize; ++index) {
      const TRgb colour = SystemPalette[static_cast<std::size_t>(index % SystemColourCount)];
      Rgb[static_cast<std::size_t>(index)] = {colour.Red, colour.Green, colour.Blue};
      Luma[static_cast<std::size_t>(index)] =
          static_cast<std::uint16_t>((299 * colour.Red + 587 * colour.Green + 114 * colour.Blue) /
                                     1000);
    }
  }
};

const TColourLookups& Lookups() {
  static const TColourLookups lookups;
  return lookups;
}

// Each output pixel is the mean of the source pixels its area covers (integer bounds), so the
// grey picture is the same on every machine.
void WriteGray84(const TFrameBuffer& frame, std::uint8_t* into) {
  const auto& luma = Lookups().Luma;
  for (int oy = 0; oy < GraySide; ++oy) {
    const int y0 = oy * FrameHeight / GraySide;
    const int y1 = (oy + 1) * FrameHeight / GraySide;
    for (int ox = 0; ox < GraySide; ++ox) {
      const int x0 = ox * FrameWidth / GraySide;
      const int x1 = (ox + 1) * FrameWidth / GraySide;
      unsigned sum = 0;
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = frame.Row(y);
        for (int x = x0; x < x1; ++x) sum += luma[row[x]];
      }
      const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      into[oy * GraySide + ox] = static_cast<std::uint8_t>((sum + count / 2) / count);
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

void WriteRgb(const TFrameBuffer& frame, std::uint8_t* into) {
  const auto& rgb = Lookups().Rgb;
  for (const std::uint8_t pixel : frame.Pixels) {
    std::memcpy(into, rgb[pixel].data(), 3);
    into += 3;
  }
}

void WriteObservation(TObservationKind kind, const TEmulator& emulator, std::uint8_t* into) {
  switch (kind) {
    case TObservationKind::Rgb: WriteRgb(emulator.Frame(), into); break;
    case TObservationKind::Indices:
      std::memcpy(into, emulator.Frame().Pixels.data(), emulator.Frame().Pixels.size());
      break;
    case TObservationKind::Ram:
      std::memcpy(into, emulator.WorkRam().data(), emulator.WorkRam().size());
      break;
    case TObservationKind::Gray84: WriteGray84(emulator.Frame(), into); break;
  }
}

}  // namespace zarvex

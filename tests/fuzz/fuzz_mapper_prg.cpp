// PRG data of a well-formed image of mapper 0, 1, 2 or 3, run for 30 frames: the programs the
// mappers see are fuzzed rather than the header.
//
// Byte 0: bits 0-1 the mapper, bit 2 the mirroring, bit 3 the battery. Byte 1: bits 0-2 the PRG
// page count less one, bits 4-5 the CHR page count (0-2). The rest fills every PRG page from its
// start, repeated; the vectors at the end of each page are forced into $8000-$FFFF so that the
// CPU starts in the fuzzed bytes rather than in empty RAM.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"

namespace {

constexpr std::size_t kPrgPage = 16384;
constexpr std::size_t kChrPage = 8192;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarvex::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int mapper = data[0] & 3;
  const int prgPages = mapper == 0 ? 1 + (data[1] & 1) : 1 + (data[1] & 7);
  const int chrPages = (data[1] >> 4) % 3;
  const std::uint8_t* program = data + 2;
  const std::size_t programSize = size - 2;

  std::vector<std::uint8_t> image(16, 0);
  image[0] = 'N';
  image[1] = 'E';
  image[2] = 'S';
  image[3] = 0x1A;
  image[4] = static_cast<std::uint8_t>(prgPages);
  image[5] = static_cast<std::uint8_t>(chrPages);
  image[6] = static_cast<std::uint8_t>(mapper << 4 | (data[0] >> 2 & 1) | (data[0] >> 3 & 1) << 1);
  for (int page = 0; page < prgPages; ++page) {
    const std::size_t start = image.size();
    image.resize(start + kPrgPage, 0);
    for (std::size_t i = 0; programSize > 0 && i < kPrgPage; ++i) {
      image[start + i] = program[i % programSize];
    }
    // The high bytes of the NMI, reset and IRQ vectors.
    for (std::size_t vector = kPrgPage - 5; vector < kPrgPage; vector += 2) {
      image[start + vector] |= 0x80;
    }
  }
  image.resize(image.size() + static_cast<std::size_t>(chrPages) * kChrPage, 0x55);

  zarvex::fuzz::WriteFile("mapper.nes", image.data(), image.size());
  zarvex::fuzz::RunImageFile("mapper.nes", 30);
  return 0;
}

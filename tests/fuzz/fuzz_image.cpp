// A whole image file, header and all, started and run for a few frames.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarvex::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zarvex::fuzz::WriteFile("image.nes", data, size);
  zarvex::fuzz::RunImageFile("image.nes", 3);
  return 0;
}

// Any bytes as an archive of images: listed, then each listed image read, within the bound. A
// damaged or hostile archive may only be refused with a TFileError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "archive/ArchiveImages.h"
#include "base/FileError.h"
#include "shell/RomSource.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarvex::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Named as a gzip file of an image, so that a gzip stream's one member has a name to show.
  const std::string path = "input.nes.gz";
  zarvex::fuzz::WriteFile(path, data, size);
  std::vector<std::string> names;
  try {
    names = zarvex::ImagesInArchive(path);
  } catch (const zarvex::TFileError&) {
    return 0;
  }
  for (const std::string& name : names) {
    try {
      const std::vector<std::uint8_t> image = zarvex::ReadArchiveMember(path, name);
      if (image.size() > zarvex::MaxImageBytes) std::abort();
    } catch (const zarvex::TFileError&) {
    }
  }
  return 0;
}

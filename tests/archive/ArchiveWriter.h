// Archives made by the tests, written with libarchive: zip (optionally encrypted), 7z and gzip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarvex::test {

struct TArchiveFile {
  std::string Name;  // with its folders, "roms/Castle.nes"
  std::vector<std::uint8_t> Bytes;
};

enum class TArchiveFormat { Zip, EncryptedZip, SevenZip, Gzip };

// A gzip file holds only the first file's bytes.
void WriteArchive(const std::string& path, TArchiveFormat format,
                  const std::vector<TArchiveFile>& files);

}  // namespace zarvex::test

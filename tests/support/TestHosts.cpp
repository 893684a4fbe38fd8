/*
 * Finds cartridge images, turns their paths into test names, builds iNES images in memory and
 * moves whole files to and from byte vectors. The functions share no state.
 */
#include "support/TestHosts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zarvex::test {

std::string TestRom(const std::string& name) {
  return std::string(ZARVEX_TEST_ROM_DIR) + "/" + name + ".nes";
}

std::vector<std::filesystem::path> CartridgesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> roms;
  if (!std::filesystem::is_directory(folder)) return roms;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (entry.is_regular_file() && extension == ".nes") roms.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes the list the same on each run.
  std::sort(roms.begin(), roms.end());
  return roms;
}

std::string TestNameOf(const std::filesystem::path& rom) {
  std::string name = rom.stem().string();
  // Different files can end up with one name: "a-b.nes" and "a_b.nes" both give "a_b".
  std::replace_if(
      name.begin(), name.end(), [](unsigned char ch) { return !std::isalnum(ch); }, '_');
  return name;
}

std::vector<std::uint8_t> BuildInes(int prgPages, int chrPages, std::uint8_t flags6,
                                    std::uint8_t flags7) {
  // Sized first and filled in place: GCC 12 at -O3 warns falsely about growing a list-made vector.
  std::vector<std::uint8_t> bytes(16, 0);
  bytes[0] = 'N';
  bytes[1] = 'E';
  bytes[2] = 'S';
  bytes[3] = 0x1A;
  // Each count must fit one byte: 256 would be stored as 0 although 256 pages followed. Two PRG
  // pages and one CHR page make 16 + 32768 + 8192 = 40976 bytes.
  bytes[4] = static_cast<std::uint8_t>(prgPages);
  bytes[5] = static_cast<std::uint8_t>(chrPages);
  bytes[6] = flags6;
  bytes[7] = flags7;
  for (int page = 0; page < prgPages; ++page) bytes.insert(bytes.end(), 16384, std::uint8_t(page));
  for (int page = 0; page < chrPages; ++page) {
    // CHR page 1 holds 0x81, so with up to 128 pages of each kind a single byte tells both the
    // kind and the page.
    bytes.insert(bytes.end(), 8192, static_cast<std::uint8_t>(0x80 + page));
  }
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, since the stream is then already in a failed state.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty file is no error: it opens and gives an empty vector.
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zarvex::test

// The runner's screen shots: the frame buffer's colour indices inside an 8-bit BMP, their hash,
// and a PNG of the same picture for looking at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarvex::test {

constexpr int kShotWidth = 256;
constexpr int kShotHeight = 240;

// The 256 x 240 colour indices of an 8-bit BMP, top row first; throws std::runtime_error when
// the file is not such a BMP.
std::vector<std::uint8_t> ReadBmpPixelIndices(const std::filesystem::path& path);

// FNV-1a 64-bit hash of the bytes, as 16 lower-case hex digits.
std::string Fnv1a64Hex(const std::vector<std::uint8_t>& bytes);

// Writes the BMP again as a PNG with its colour table; throws std::runtime_error on failure.
void SaveBmpAsPng(const std::filesystem::path& bmp, const std::filesystem::path& png);

}  // namespace zarvex::test

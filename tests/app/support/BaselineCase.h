// A picture baseline of one cartridge: its folder under tests/app/baselines, read from the
// folder's baseline.conf, and the hash files kept beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarvex::test {

struct TBaselineCase {
  std::string Name;  // the folder's name
  std::filesystem::path Folder;
  std::string RomFile;             // file name of the image in the public cartridge folder
  std::vector<int> Frames;         // pictures compared: the last frame after N frames
  std::vector<std::string> Input;  // lines of an input script, empty for none

  std::filesystem::path HashPath(int frames) const;
  std::filesystem::path PngPath(int frames) const;
  // Hash and PNG files in the folder of frames no longer listed.
  std::vector<std::filesystem::path> StaleFrameFiles() const;
};

// The sub-folders of root that hold a baseline.conf, sorted by name.
std::vector<std::filesystem::path> BaselineCaseFolders(const std::filesystem::path& root);

// Reads folder/baseline.conf; throws std::runtime_error naming the file and line when malformed.
TBaselineCase LoadBaselineCase(const std::filesystem::path& folder);

// The hash kept in a hash file, or nothing when there is none.
std::optional<std::string> ReadBaselineHash(const std::filesystem::path& path);
void WriteBaselineHash(const std::filesystem::path& path, const std::string& hash);

}  // namespace zarvex::test

/*
 * Finds picture baselines on disk, parses their configs and keeps a hash file for each compared
 * frame. BaselineCaseFolders lists the candidate folders, LoadBaselineCase turns one of them into
 * a TBaselineCase, and that object then derives its file paths from Folder and a frame count.
 * FrameStem is the one source of those file names, so the paths and the search for stale files
 * agree. A case that loads has a rom name and at least one frame count; otherwise loading throws.
 */
#include "support/BaselineCase.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zarvex::test {

namespace {

constexpr const char* kConfigName = "baseline.conf";

std::string FrameStem(int frames) {
  return "frame-" + std::to_string(frames);
}

int ParseFrameCount(const std::string& word, const std::string& where) {
  std::size_t used = 0;
  int value = -1;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The whole word must be a number from 1 up: "60x" stops with used at 2 against a size of 3, and
  // "0" fails the range. A word that stoi rejects or that overflows int has used at 0, which
  // differs from the size of any non-empty word.
  if (used != word.size() || value < 1)
    throw std::runtime_error(where + ": bad frame count " + word);
  return value;
}

}  // namespace

std::filesystem::path TBaselineCase::HashPath(int frames) const {
  return Folder / (FrameStem(frames) + ".hash");
}

std::filesystem::path TBaselineCase::PngPath(int frames) const {
  return Folder / (FrameStem(frames) + ".png");
}

std::vector<std::filesystem::path> TBaselineCase::StaleFrameFiles() const {
  std::vector<std::filesystem::path> stale;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
    const std::filesystem::path& path = entry.path();
    const std::string stem = path.stem().string();
    if (!stem.starts_with("frame-") || (path.extension() != ".hash" && path.extension() != ".png"))
      continue;
    // Stems are compared as text, so with 60 listed frame-060.png is stale and frame-60.png is
    // not.
    const bool listed = std::any_of(Frames.begin(), Frames.end(),
                                    [&](int frames) { return FrameStem(frames) == stem; });
    if (!listed) stale.push_back(path);
  }
  return stale;
}

std::vector<std::filesystem::path> BaselineCaseFolders(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  // With the error code argument, a missing root gives an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    if (entry.is_directory() && std::filesystem::exists(entry.path() / kConfigName))
      folders.push_back(entry.path());
  }
  // The order of directory entries is unspecified, so sorting makes it repeatable.
  std::sort(folders.begin(), folders.end());
  return folders;
}

TBaselineCase LoadBaselineCase(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kConfigName;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  TBaselineCase baseline;
  baseline.Name = folder.filename().string();
  baseline.Folder = folder;
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const std::string where = path.string() + ":" + std::to_string(lineNumber);
    // Everything from # on is dropped, in input lines too. Without a # find returns npos, and
    // substr keeps the whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string key;
    if (!(words >> key)) continue;
    if (key == "rom") {
      if (!(words >> baseline.RomFile)) throw std::runtime_error(where + ": rom needs a file name");
    } else if (key == "frames") {
      for (std::string word; words >> word;)
        baseline.Frames.push_back(ParseFrameCount(word, where));
    } else if (key == "input") {
      // The rest of the line goes to the runner as it is: the runner checks its own format.
      std::string rest;
      std::getline(words >> std::ws, rest);
      baseline.Input.push_back(rest);
    } else {
      throw std::runtime_error(where + ": unknown key " + key);
    }
  }
  if (baseline.RomFile.empty()) throw std::runtime_error(path.string() + ": no rom line");
  if (baseline.Frames.empty()) throw std::runtime_error(path.string() + ": no frames line");
  return baseline;
}

std::optional<std::string> ReadBaselineHash(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string hash;
  // A missing file and one holding only white space both give nullopt. Reading a single word also
  // drops the newline that WriteBaselineHash adds.
  if (!(in >> hash)) return std::nullopt;
  return hash;
}

void WriteBaselineHash(const std::filesystem::path& path, const std::string& hash) {
  std::ofstream out(path, std::ios::trunc);
  out << hash << '\n';
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zarvex::test

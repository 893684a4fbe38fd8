#include "shell/RecentFiles.h"

#include <algorithm>
#include <cctype>

namespace zarvex {

namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}
}  // namespace

bool InsertRecentFile(TRecentFiles& files, const std::string& path) {
  const bool listed = std::any_of(files.begin(), files.end(), [&](const std::string& entry) {
    return SameIgnoringCase(entry, path);
  });
  if (listed) return false;
  std::move_backward(files.begin(), files.end() - 1, files.end());
  files.front() = path;
  return true;
}

TRecentMenu RecentMenuOf(const TRecentFiles& files) {
  TRecentMenu menu;
  for (std::size_t i = 0; i < files.size(); ++i) menu.ItemVisible[i] = !files[i].empty();
  menu.SeparatorVisible = menu.ItemVisible[0];
  return menu;
}

}  // namespace zarvex

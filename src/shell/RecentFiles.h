// The recent-file list of the File menu: five entries, newest first, empty text for no file.
#pragma once

#include <array>
#include <string>

#include "shell/Settings.h"

namespace zarvex {

using TRecentFiles = std::array<std::string, RecentFileCount>;

// A path not yet listed (compared without regard to letter case) goes to the front and the last
// entry falls off; a listed path stays where it is. Returns whether the list changed.
bool InsertRecentFile(TRecentFiles& files, const std::string& path);

// What the File menu shows when it opens: each entry as an item's caption, an item shown exactly
// when its entry is not empty, and the separator above them shown exactly when the first is.
struct TRecentMenu {
  std::array<bool, RecentFileCount> ItemVisible{};
  bool SeparatorVisible = false;
};
TRecentMenu RecentMenuOf(const TRecentFiles& files);

}  // namespace zarvex

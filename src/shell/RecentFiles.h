// The recent-file list of the File menu: five entries, newest first, empty text for no file.
#pragma once

#include <array>
#include <string>

#include "shell/Settings.h"

namespace zarvex {

using TRecentFiles = std::array<std::string, RecentFileCount>;

// The form a loaded path is listed and started in: absolute, so that the entry names the same
// file from any current directory. "." parts are dropped; ".." parts and links stay as typed, since
// resolving them could name another file. A path whose current directory cannot be found stays
// as it is.
std::string RecentFilePath(const std::string& path);

// A path not yet listed (compared without regard to letter case) goes to the front and the last
// entry falls off; a listed path stays where it is. Returns whether the list changed.
bool InsertRecentFile(TRecentFiles& files, const std::string& path);

// An entry as the menu shows it, in UTF-8. A path is bytes, and not every name is UTF-8: a byte
// that is no part of a UTF-8 character is shown as the Windows-1252 character it stands for in
// the usual Latin encodings (an undefined one as U+FFFD), so a Latin-1 name stays readable. An
// archive's member (RomSource.h) shows as "ARCHIVE » MEMBER".
std::string RecentFileCaption(const std::string& path);

// What the File menu shows when it opens: each entry as an item's caption, an item shown exactly
// when its entry is not empty, and the separator above them shown exactly when the first is.
struct TRecentMenu {
  std::array<bool, RecentFileCount> ItemVisible{};
  bool SeparatorVisible = false;
};
TRecentMenu RecentMenuOf(const TRecentFiles& files);

}  // namespace zarvex

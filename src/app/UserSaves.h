// The per-user saves folder: where battery files go when zarvex is started from the desktop
// menu, which gives it no meaningful current directory.
#pragma once

#include <filesystem>

namespace zarvex {

// $XDG_DATA_HOME/Zarvex, or $HOME/.local/share/Zarvex when XDG_DATA_HOME is unset, empty or not
// absolute (such a value is to be ignored). Null arguments are unset variables. Throws TFileError
// when neither gives a folder.
std::filesystem::path UserSavesFolder(const char* xdgDataHome, const char* home);

// The same folder from this process's environment.
std::filesystem::path UserSavesFolder();

// Creates the folder when it is missing and makes it the current directory. Throws TFileError.
void EnterUserSavesFolder(const std::filesystem::path& folder);

}  // namespace zarvex

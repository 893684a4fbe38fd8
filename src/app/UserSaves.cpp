/*
 * Works out the per-user saves folder from the environment and makes it the current directory of
 * the whole process, so relative paths used afterwards resolve there.
 */
#include "app/UserSaves.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "base/FileError.h"

namespace zarvex {

std::filesystem::path UserSavesFolder(const char* xdgDataHome, const char* home) {
  if (xdgDataHome != nullptr && std::filesystem::path(xdgDataHome).is_absolute()) {
    return std::filesystem::path(xdgDataHome) / "Zarvex";
  }
  if (home == nullptr || *home == '\0') {
    throw TFileError("~/.local/share/Zarvex", "neither XDG_DATA_HOME nor HOME is set");
  }
  return std::filesystem::path(home) / ".local" / "share" / "Zarvex";
}

std::filesystem::path UserSavesFolder() {
  return UserSavesFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void EnterUserSavesFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Skipped when creating failed, so that error still holds the first cause for the exception. A
  // folder that already exists is no error.
  if (!error) std::filesystem::current_path(folder, error);
  if (error) throw TFileError(folder.string(), error.message());
}

}  // namespace zarvex

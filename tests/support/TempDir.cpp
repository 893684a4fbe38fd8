/*
 * Creates and enters a directory of its own under the system's temporary folder, then leaves it
 * before deleting it with its contents.
 */
#include "support/TempDir.h"

#include <random>
#include <string>

namespace zarvex::test {

TTempDir::TTempDir() : previous_(std::filesystem::current_path()) {
  std::random_device random;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() / ("zarvex-test-" + std::to_string(random()));
    // False means the name is already taken, so another number is drawn; other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
  std::filesystem::current_path(path_);
}

TTempDir::~TTempDir() {
  std::error_code error;
  std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}

}  // namespace zarvex::test

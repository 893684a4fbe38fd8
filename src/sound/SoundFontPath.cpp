/*
 * Tries a fixed list of paths in order and returns the first that is a regular file.
 */
#include "sound/SoundFontPath.h"

#include <filesystem>
#include <system_error>

namespace zarvex {

std::string DefaultSoundFontPath() {
  static const char* const kCandidates[] = {
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
  };
  for (const char* candidate : kCandidates) {
    std::error_code error;
    // With an error_code a candidate that cannot be examined counts as false instead of throwing,
    // so the search goes on.
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace zarvex

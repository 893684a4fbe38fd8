// The archive format library behind ArchiveImages: one walk over an archive's members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/ArchiveImages.h"

namespace zarvex {

struct TArchiveMember {
  std::string Name;
  bool RegularFile = false;
  bool Encrypted = false;
};

// Calls visit for each member until it returns true; read then fills bytes with the member's data
// (at most limit + 1 bytes, so that one over the limit shows). Returns whether a member was
// chosen. Throws TFileError naming the archive when it cannot be read.
bool WalkArchive(const std::string& path, TArchiveKind kind,
                 const std::function<bool(const TArchiveMember&)>& visit,
                 std::vector<std::uint8_t>* bytes, std::size_t limit);

}  // namespace zarvex

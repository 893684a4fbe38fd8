// A build without libarchive: every archive is refused with the reason.
#include "ArchiveReader.h"
#include "base/FileError.h"

namespace zarvex {

bool WalkArchive(const std::string& path, TArchiveKind,
                 const std::function<bool(const TArchiveMember&)>&, std::vector<std::uint8_t>*,
                 std::size_t) {
  throw TFileError(path, "is an archive, and this build of Zarvex reads no archives");
}

}  // namespace zarvex

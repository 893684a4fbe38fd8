// Archives through libarchive, read from the file as a stream: no member touches the disk.
#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "ArchiveReader.h"
#include "base/FileError.h"
#include "base/Text.h"

namespace zarvex {

namespace {

struct TArchiveCloser {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

std::string LibraryReason(archive* reader) {
  const char* text = archive_error_string(reader);
  return text != nullptr && *text != '\0' ? text : "unknown error";
}

// Only the one format the signature names, so that a damaged archive is never read as another.
void EnableFormat(archive* reader, TArchiveKind kind) {
  switch (kind) {
    case TArchiveKind::Zip: archive_read_support_format_zip(reader); break;
    case TArchiveKind::SevenZip: archive_read_support_format_7zip(reader); break;
    // To libarchive gzip is a compression filter, not a format; the raw format then presents the
    // unpacked stream as a single member.
    case TArchiveKind::Gzip:
      archive_read_support_filter_gzip(reader);
      archive_read_support_format_raw(reader);
      break;
    case TArchiveKind::None: break;
  }
}

void ReadData(archive* reader, const std::string& path, const std::string& member,
              std::vector<std::uint8_t>& bytes, std::size_t limit) {
  bytes.clear();
  std::uint8_t block[65536];
  // Runs until the data ends or limit + 1 bytes are held, so room below is at least 1. With a
  // limit of 100,000 and full blocks, the first adds 65,536 bytes; room is then 34,465 and the
  // second is cut to that, which makes 100,001.
  while (bytes.size() <= limit) {
    const la_ssize_t got = archive_read_data(reader, block, sizeof block);
    if (got == 0) return;
    // Warnings are negative too, so here, unlike in the header loop, they end the read.
    if (got < 0) {
      throw TFileError(
          path, "its member " + Quoted(member) + " cannot be read (" + LibraryReason(reader) + ")");
    }
    const std::size_t room = limit + 1 - bytes.size();
    const std::size_t keep =
        static_cast<std::size_t>(got) < room ? static_cast<std::size_t>(got) : room;
    bytes.insert(bytes.end(), block, block + keep);
  }
}

}  // namespace

bool WalkArchive(const std::string& path, TArchiveKind kind,
                 const std::function<bool(const TArchiveMember&)>& visit,
                 std::vector<std::uint8_t>* bytes, std::size_t limit) {
  // The closer frees the reader on every way out, the throws included.
  std::unique_ptr<archive, TArchiveCloser> reader(archive_read_new());
  if (!reader) throw TFileError(path, "no memory to open the archive");
  EnableFormat(reader.get(), kind);
  if (archive_read_open_filename(reader.get(), path.c_str(), 65536) != ARCHIVE_OK) {
    throw TFileError(path, "is a damaged archive (" + LibraryReason(reader.get()) + ")");
  }
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) return false;
    // The failures lie below ARCHIVE_WARN, so a header that only brings a warning is still
    // visited.
    if (status < ARCHIVE_WARN) {
      throw TFileError(path, "is a damaged archive (" + LibraryReason(reader.get()) + ")");
    }
    TArchiveMember member;
    const char* name = archive_entry_pathname(entry);
    // The entry belongs to the reader, so the name is copied; a missing one becomes an empty
    // string.
    member.Name = name != nullptr ? name : "";
    member.RegularFile = archive_entry_filetype(entry) == AE_IFREG;
    member.Encrypted = archive_entry_is_encrypted(entry) != 0;
    if (!visit(member)) continue;
    // An encrypted choice leaves bytes as they were and still returns true; the caller learns of
    // it through visit.
    if (bytes != nullptr && !member.Encrypted) {
      // A size the header announces over the limit is refused before anything is unpacked.
      if (archive_entry_size_is_set(entry) &&
          static_cast<std::uint64_t>(archive_entry_size(entry)) > limit) {
        // The zeros stand for no data: their number alone, limit + 1, tells the caller that the
        // member is too large.
        bytes->assign(limit + 1, 0);
        return true;
      }
      ReadData(reader.get(), path, member.Name, *bytes, limit);
    }
    return true;
  }
}

}  // namespace zarvex

/*
 * Recognises an archive by its first bytes, lists the cartridge images in it and unpacks one of
 * them into memory. The listing and the reading both refuse the kind None, then give WalkArchive a
 * callback that sees one member after another. The listing answers false throughout, so the walk
 * runs to the end; the reading answers true at the wanted member, which stops the walk there and
 * fills the buffer.
 */
#include "archive/ArchiveImages.h"

#include <cstring>
#include <filesystem>

#include "ArchiveReader.h"
#include "base/FileError.h"
#include "base/FileIo.h"
#include "base/Text.h"

namespace zarvex {

namespace {

// The one member of a gzip file carries no name of its own that every writer keeps.
std::string GzipMemberName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // One ".gz" is cut, in any case: "roms/Castle.nes.GZ" gives "Castle.nes".
  if (EndsWithIgnoringCase(name, ".gz")) name.resize(name.size() - 3);
  return name;
}

}  // namespace

TArchiveKind ArchiveKindOf(const std::string& path) {
  std::uint8_t head[6] = {};
  TInputFile file(path);
  const std::size_t got = file.ReadUpTo(head, sizeof head);
  file.Close();
  // A short file fills only part of head, so each signature checks its own length first.
  if (got >= 4 && std::memcmp(head, "PK\x03\x04", 4) == 0) return TArchiveKind::Zip;
  if (got >= 4 && std::memcmp(head, "PK\x05\x06", 4) == 0) return TArchiveKind::Zip;  // empty
  if (got >= 6 && std::memcmp(head, "7z\xBC\xAF\x27\x1C", 6) == 0) return TArchiveKind::SevenZip;
  if (got >= 2 && head[0] == 0x1F && head[1] == 0x8B) return TArchiveKind::Gzip;
  return TArchiveKind::None;
}

std::vector<std::string> ArchiveImageNames(const std::string& path) {
  const TArchiveKind kind = ArchiveKindOf(path);
  if (kind == TArchiveKind::None) throw TFileError(path, "is not an archive");
  std::vector<std::string> names;
  if (kind == TArchiveKind::Gzip) {
    // The stream is walked all the same, so that a damaged header shows here.
    WalkArchive(
        path, kind, [](const TArchiveMember&) { return false; }, nullptr, 0);
    names.push_back(GzipMemberName(path));
    return names;
  }
  WalkArchive(
      path, kind,
      [&](const TArchiveMember& member) {
        if (member.RegularFile && EndsWithIgnoringCase(member.Name, ".nes")) {
          names.push_back(member.Name);
        }
        return false;
      },
      nullptr, 0);
  return names;
}

std::vector<std::uint8_t> ReadArchiveMember(const std::string& path, const std::string& member) {
  const TArchiveKind kind = ArchiveKindOf(path);
  if (kind == TArchiveKind::None) throw TFileError(path, "is not an archive");
  bool encrypted = false;
  std::vector<std::uint8_t> bytes;
  const bool found = WalkArchive(
      path, kind,
      [&](const TArchiveMember& entry) {
        // A gzip member is matched by the name made from path, as ArchiveImageNames lists it, not
        // by the name the library reports.
        const bool wanted = kind == TArchiveKind::Gzip ? member == GzipMemberName(path)
                                                       : entry.RegularFile && entry.Name == member;
        // An encrypted member is refused before any of it is unpacked.
        if (wanted && entry.Encrypted) encrypted = true;
        return wanted;
      },
      &bytes, MaxImageBytes);
  if (!found) throw TFileError(path, "holds no member " + Quoted(member));
  // Tested apart from the size, because the walk leaves bytes empty for an encrypted member.
  if (encrypted) throw TFileError(path, "its member " + Quoted(member) + " is encrypted");
  // The walk keeps at most one byte over the limit: 6,267,409 bytes mean too large, 6,267,408
  // still pass.
  if (bytes.size() > MaxImageBytes) {
    throw TFileError(path, "its member " + Quoted(member) +
                               " is larger than any iNES image (over " +
                               std::to_string(MaxImageBytes) + " bytes)");
  }
  return bytes;
}

}  // namespace zarvex

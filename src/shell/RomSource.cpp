/*
 * Maps a ROM source to the single string a recent-file list keeps and back again, and lists an
 * archive's images.
 */
#include "shell/RomSource.h"

#include "archive/ArchiveImages.h"

namespace zarvex {

namespace {

constexpr std::string_view kArchivePrefix = "archive:";
constexpr std::string_view kMemberSeparator = "//";

}  // namespace

std::string RecentFormOf(const TRomSource& source) {
  if (source.Entry.empty()) return source.Path;
  std::string form(kArchivePrefix);
  form += source.Path;
  form += kMemberSeparator;
  form += source.Entry;
  return form;
}

TRomSource RomSourceOfRecent(const std::string& form) {
  if (!form.starts_with(kArchivePrefix)) return TRomSource{form, {}};
  // The search starts past the prefix and stops at the first "//": "archive:/a/b.zip//c.nes" gives
  // Path "/a/b.zip" and Entry "c.nes", and a later "//" stays in the entry.
  const std::size_t separator = form.find(kMemberSeparator, kArchivePrefix.size());
  if (separator == std::string::npos) return TRomSource{form, {}};
  return TRomSource{form.substr(kArchivePrefix.size(), separator - kArchivePrefix.size()),
                    form.substr(separator + kMemberSeparator.size())};
}

std::vector<std::string> ImagesInArchive(const std::string& path) {
  if (ArchiveKindOf(path) == TArchiveKind::None) return {};
  return ArchiveImageNames(path);
}

}  // namespace zarvex

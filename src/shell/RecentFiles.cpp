/*
 * Keeps a fixed-size recent-file list and prepares it for display. Paths are made absolute, then
 * inserted at the front unless already listed. Captions are built separately from the stored
 * bytes, so repairing text that is not UTF-8 never alters the path itself. The menu state depends
 * only on which entries are empty.
 */
#include "shell/RecentFiles.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "shell/RomSource.h"

namespace zarvex {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Passing both end iterators makes texts of different length unequal. The unsigned char
  // parameters matter: std::tolower is undefined for negative values other than EOF.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// The length of the well-formed UTF-8 character at text[at] (no overlong forms, surrogates or
// code points above U+10FFFF); 0 when there is none.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
    // would be a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads below, which would otherwise run past a character cut off by the end of
  // the text.
  if (text.size() - at < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Windows-1252 for 0x80-0x9F, where Latin-1 has only control codes; 0 where it has nothing.
constexpr std::uint16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes two or three bytes, so code must lie from 0x80 to 0xFFFF. For example, 0xE9 gives C3 A9
// and 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  text += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

std::string RecentFilePath(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return path;
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) return path;
  fs::path listed;
  // Rebuilding part by part turns "/roms/./a" into "/roms/a" without touching the disk.
  for (const fs::path& part : absolute) {
    if (part != ".") listed /= part;
  }
  return listed.string();
}

bool InsertRecentFile(TRecentFiles& files, const std::string& path) {
  const bool listed = std::any_of(files.begin(), files.end(), [&](const std::string& entry) {
    return SameIgnoringCase(entry, path);
  });
  if (listed) return false;
  // Shifts from the back so that no entry is overwritten before it has moved.
  std::move_backward(files.begin(), files.end() - 1, files.end());
  files.front() = path;
  return true;
}

std::string RecentFileCaption(const std::string& path) {
  const TRomSource source = RomSourceOfRecent(path);
  if (!source.Entry.empty()) {
    return RecentFileCaption(source.Path) + " \u00BB " + RecentFileCaption(source.Entry);
  }
  std::string caption;
  caption.reserve(path.size());
  for (std::size_t at = 0; at < path.size();) {
    if (const std::size_t length = Utf8CharacterLength(path, at)) {
      caption.append(path, at, length);
      at += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(path[at++]);
    // The index cannot go below zero: bytes under 0x80 were already copied as one-byte characters.
    const std::uint32_t code = byte >= 0xA0 ? byte : kWindows1252[byte - 0x80];
    AppendUtf8(caption, code != 0 ? code : 0xFFFD);
  }
  return caption;
}

TRecentMenu RecentMenuOf(const TRecentFiles& files) {
  TRecentMenu menu;
  for (std::size_t i = 0; i < files.size(); ++i) menu.ItemVisible[i] = !files[i].empty();
  // The first entry is enough, since insertion fills the list from the front.
  menu.SeparatorVisible = menu.ItemVisible[0];
  return menu;
}

}  // namespace zarvex

// What Load ROM starts: an image file, or one image inside an archive.
#pragma once

#include <string>
#include <vector>

namespace zarvex {

struct TRomSource {
  std::string Path;   // the image or the archive
  std::string Entry;  // the member's name inside; empty: a plain image, or an archive's only one
};

// The recent-file form of a source. A plain image is its path, as before. An archive's member is
// "archive:" + the archive's path + "//" + the member's name: a listed path is absolute and
// holds no "//", so no path of an image can read as this form.
std::string RecentFormOf(const TRomSource& source);
TRomSource RomSourceOfRecent(const std::string& form);

// The images an archive holds, for a chooser; empty for a file that is no archive. Throws
// TFileError for an archive that cannot be read.
std::vector<std::string> ImagesInArchive(const std::string& path);

}  // namespace zarvex

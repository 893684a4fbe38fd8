/*
 * Reads files through a checked descriptor and writes them either in place or by replacement. A
 * replacement follows symbolic links to the real file, clears leftovers of earlier saves, fills a
 * new file in the same folder, flushes and closes it, and only then renames it over the old one.
 * The name suffix, the test for leftovers and the lock on the new file work together, so that one
 * save can recognise what another has abandoned. Failures to read or write are thrown as
 * TFileError with the caller's path.
 */
#include "base/FileIo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "FileHandle.h"

namespace zarvex {

namespace fs = std::filesystem;

namespace {

// Folders keep their usual system text; the rest would otherwise be read or waited on.
std::string NotRegularReason(file::TKind kind) {
  switch (kind) {
    case file::TKind::Regular: return {};
    case file::TKind::Directory: return std::make_error_code(std::errc::is_a_directory).message();
    case file::TKind::Fifo: return "not a regular file but a FIFO (named pipe)";
    case file::TKind::CharacterDevice: return "not a regular file but a character device";
    case file::TKind::BlockDevice: return "not a regular file but a block device";
    case file::TKind::Socket: return "not a regular file but a socket";
    case file::TKind::Other: break;
  }
  return "not a regular file";
}

file::TKind KindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular: return file::TKind::Regular;
    case fs::file_type::directory: return file::TKind::Directory;
    case fs::file_type::fifo: return file::TKind::Fifo;
    case fs::file_type::character: return file::TKind::CharacterDevice;
    case fs::file_type::block: return file::TKind::BlockDevice;
    case fs::file_type::socket: return file::TKind::Socket;
    default: return file::TKind::Other;
  }
}

// The file a chain of symbolic links ends at; the path itself when it is no link. A link
// relative to its own folder is taken from there.
fs::path FinalTarget(const std::string& path) {
  fs::path current(path);
  for (int hops = 0;; ++hops) {
    std::error_code error;
    // A missing file is no link, so a dangling link yields the name it points to, and a save
    // creates the file there.
    if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
    // Forty links are followed; one more, as when links lead round in a circle, is an error.
    if (hops == 40) {
      throw TFileError(path,
                       std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
    }
    const fs::path target = fs::read_symlink(current, error);
    if (error) throw TFileError(path, error.message());
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
}

// The file name cut to a length that leaves room for the suffix within the usual 255-byte limit,
// at a character boundary of UTF-8.
std::string ShortenedName(std::string name) {
  constexpr std::size_t kLongest = 200;
  if (name.size() <= kLongest) return name;
  // cut is the first byte dropped. If it continues a character, the cut moves back to that
  // character's start: a two-byte letter at bytes 199 and 200 goes whole, which leaves 199 bytes.
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  name.resize(cut);
  return name;
}

// These must agree with the format in UniqueSuffix, or leftovers are no longer recognised.
constexpr std::size_t kSuffixDigits = 12;
constexpr std::string_view kSuffixEnd = ".tmp";

std::string UniqueSuffix() {
  thread_local std::mt19937_64 random = [] {
    std::random_device device;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now),
                       static_cast<unsigned>(now >> 32)};
    return std::mt19937_64(seed);
  }();
  char suffix[24];
  // 48 random bits fill at most 12 hex digits; with the dot and ".tmp" that makes 17 characters,
  // so the longest shortened name comes to 217 bytes.
  std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return suffix;
}

// True when name is one that a save of the file named by prefix gives its new file.
bool IsTemporaryNameFor(std::string_view name, std::string_view prefix) {
  // The length is tested first, which keeps the index and the substr in range. For the prefix
  // "game.sav" it must be 8 + 1 + 12 + 4 = 25, as in "game.sav.00a1b2c3d4e5.tmp".
  if (name.size() != prefix.size() + 1 + kSuffixDigits + kSuffixEnd.size() ||
      !name.starts_with(prefix) || !name.ends_with(kSuffixEnd) || name[prefix.size()] != '.') {
    return false;
  }
  const std::string_view digits = name.substr(prefix.size() + 1, kSuffixDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A save cut short between creating its new file and the rename (the program killed, the
// machine gone down) leaves that file behind. The next save of the same file removes those whose
// writer no longer runs; a live writer's file is held, and stays.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& prefix) {
  std::error_code error;
  // Collected first and removed after, so that the folder is not changed while it is listed. A
  // listing error ends the search quietly and the save goes on.
  std::vector<fs::path> stale;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (IsTemporaryNameFor(entry->path().filename().string(), prefix)) {
      stale.push_back(entry->path());
    }
  }
  for (const fs::path& path : stale) file::RemoveIfNotHeld(path.string());
}

// Does nothing unless the environment variable names a folder. Then it writes the new file's path
// to "paused" there and waits until "resume" appears, for about a minute at most.
void PauseForTest(const fs::path& temporary) {
  const char* folder = std::getenv(SavePauseVariable);
  if (folder == nullptr || *folder == '\0') return;
  std::ofstream(fs::path(folder) / "paused") << temporary.string() << '\n';
  const fs::path resume = fs::path(folder) / "resume";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::error_code error;
  while (!fs::exists(resume, error) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A new, empty file of a unique name in folder, made for the file named base and held by this
// writer until `hold` is closed (-1 where nothing holds it).
struct TNewFile {
  int Fd = -1;
  int Hold = -1;
};

TNewFile CreateTemporaryBeside(const fs::path& folder, const std::string& base, bool privateFile,
                               const std::string& path, fs::path& temporary) {
  for (int attempt = 0;; ++attempt) {
    temporary = folder / (ShortenedName(base) + UniqueSuffix());
    std::error_code error;
    const int fd = file::CreateExclusive(temporary.string(), privateFile, error);
    if (fd >= 0) {
      bool stillThere = true;
      const int hold = file::HoldWhileWriting(fd, temporary.string(), stillThere);
      if (stillThere) return {fd, hold};
      file::Close(fd, error);
      // Set after Close, which may store its own code: a name lost to a remover counts as taken,
      // so another is tried.
      error = std::make_error_code(std::errc::file_exists);
    }
    if (error != std::errc::file_exists || attempt == 100) throw TFileError(path, error.message());
  }
}

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

TInputFile::TInputFile(const std::string& path) : path_(path) {
  std::error_code error;
  fd_ = file::OpenForReading(path, error);
  if (fd_ < 0) throw TFileError(path_, error.message());
  file::TStatus status;
  // A constructor that throws runs no destructor, so each failure from here on closes fd_ itself.
  if (!file::Status(fd_, status, error)) {
    file::Close(fd_, error);
    throw TFileError(path_, error.message());
  }
  // The kind comes from the open descriptor, so it describes the very file that will be read.
  if (status.Kind != file::TKind::Regular) {
    file::Close(fd_, error);
    throw TFileError(path_, NotRegularReason(status.Kind));
  }
  size_ = status.Size;
}

TInputFile::~TInputFile() {
  std::error_code ignored;
  if (fd_ >= 0) file::Close(fd_, ignored);
}

// Repeats short reads, so a result below size means the end of the file; ArchiveKindOf relies on
// this.
std::size_t TInputFile::ReadUpTo(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    std::error_code error;
    const long long count = file::Read(fd_, data + done, size - done, error);
    if (count < 0) throw TFileError(path_, error.message());
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  return done;
}

void TInputFile::Close() {
  const int fd = fd_;
  // Cleared before the close, so that the destructor does not close the descriptor again when this
  // throws.
  fd_ = -1;
  std::error_code error;
  if (!file::Close(fd, error)) throw TFileError(path_, error.message());
}

void ReplaceFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const fs::path target = FinalTarget(path);
  std::error_code error;
  const fs::file_status old = fs::status(target, error);
  const bool replacing = fs::exists(old);
  if (replacing && !fs::is_regular_file(old)) {
    throw TFileError(path, NotRegularReason(KindOf(old.type())));
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  RemoveStaleTemporaries(folder, ShortenedName(target.filename().string()));
  fs::path temporary;
  // The same folder keeps the rename within one file system. A replacement asks for a private
  // file, which gets the old permissions below while it is still empty.
  const TNewFile created =
      CreateTemporaryBeside(folder, target.filename().string(), replacing, path, temporary);
  const int fd = created.Fd;
  const int hold = created.Hold;
  const auto release = [hold] {
    std::error_code ignored;
    if (hold >= 0) file::Close(hold, ignored);
  };
  // Removes the new file while its lock is still held, then throws. The flag open says whether fd
  // is still to be closed.
  auto fail = [&](const std::error_code& reason, bool open) {
    std::error_code ignored;
    if (open) file::Close(fd, ignored);
    fs::remove(temporary, ignored);
    release();
    throw TFileError(path, reason.message());
  };
  PauseForTest(temporary);
  if (replacing) {
    const auto permissions = static_cast<unsigned>(old.permissions() & fs::perms::mask);
    if (!file::TakeModeAndOwner(fd, target.string(), permissions, error)) fail(error, true);
  }
  // Flushed before the rename: otherwise a crash could leave the name on a file whose data had not
  // reached the disk.
  if (!file::WriteAll(fd, data, size, error) || !file::Sync(fd, error)) fail(error, true);
  if (!file::Close(fd, error)) fail(error, false);
  if (!file::RenameOver(temporary.string(), target.string(), error)) fail(error, false);
  // Let go only after the rename; any earlier, another save could remove the new file as stale.
  release();
  file::SyncFolder(folder.string());
}

// Writes in place, without the new file and the rename of ReplaceFile: the old content is gone
// once the file is opened, and a failure can leave it partly written.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::error_code error;
  const int fd = file::CreateOrEmpty(path, error);
  if (fd < 0) throw TFileError(path, error.message());
  if (!file::WriteAll(fd, data, size, error)) {
    std::error_code ignored;
    file::Close(fd, ignored);
    throw TFileError(path, error.message());
  }
  if (!file::Close(fd, error)) throw TFileError(path, error.message());
}

}  // namespace zarvex

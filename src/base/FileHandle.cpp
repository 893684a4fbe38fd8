#include "FileHandle.h"

#include <cerrno>
#include <filesystem>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zarvex::file {

namespace {

std::error_code LastError() {
  return {errno != 0 ? errno : EIO, std::generic_category()};
}

}  // namespace

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& path) {
  return std::filesystem::path(path).wstring();
}

TKind KindOf(unsigned short mode) {
  switch (mode & _S_IFMT) {
    case _S_IFREG: return TKind::Regular;
    case _S_IFDIR: return TKind::Directory;
    case _S_IFCHR: return TKind::CharacterDevice;
    case _S_IFIFO: return TKind::Fifo;
    default: return TKind::Other;
  }
}

}  // namespace

int OpenForReading(const std::string& path, std::error_code& error) {
  // A folder cannot be opened here at all ("access denied"): it is named as what it is. There are
  // no FIFOs in the file system; other kinds are checked on the descriptor as on POSIX.
  std::error_code ignored;
  if (std::filesystem::is_directory(Wide(path), ignored)) {
    error = std::make_error_code(std::errc::is_a_directory);
    return -1;
  }
  const int fd = _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) error = LastError();
  return fd;
}

int CreateExclusive(const std::string& path, bool, std::error_code& error) {
  const int fd =
      _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
             _S_IREAD | _S_IWRITE);
  if (fd < 0) error = LastError();
  return fd;
}

int CreateOrEmpty(const std::string& path, std::error_code& error) {
  const int fd =
      _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
             _S_IREAD | _S_IWRITE);
  if (fd < 0) error = LastError();
  return fd;
}

bool Status(int fd, TStatus& status, std::error_code& error) {
  struct _stat64 info;
  if (_fstat64(fd, &info) != 0) {
    error = LastError();
    return false;
  }
  status.Kind = KindOf(info.st_mode);
  status.Size = static_cast<std::uint64_t>(info.st_size);
  status.Permissions = 0;
  return true;
}

long long Read(int fd, void* data, std::size_t size, std::error_code& error) {
  const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  const int count = _read(fd, data, chunk);
  if (count < 0) error = LastError();
  return count;
}

bool WriteAll(int fd, const void* data, std::size_t size, std::error_code& error) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int count = _write(fd, bytes, chunk);
    if (count <= 0) {
      error = count < 0 ? LastError() : std::error_code(ENOSPC, std::generic_category());
      return false;
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool Sync(int fd, std::error_code& error) {
  if (_commit(fd) == 0) return true;
  error = LastError();
  return false;
}

bool Close(int fd, std::error_code& error) {
  if (_close(fd) == 0) return true;
  error = LastError();
  return false;
}

bool TakeModeAndOwner(int, const std::string&, unsigned, std::error_code&) {
  return true;
}

bool RenameOver(const std::string& from, const std::string& to, std::error_code& error) {
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
  return false;
}

void SyncFolder(const std::string&) {}

int HoldWhileWriting(int, const std::string&, bool& stillThere) {
  stillThere = true;
  return -1;
}

bool RemoveIfNotHeld(const std::string&) {
  return false;
}

#else

namespace {

TKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return TKind::Regular;
  if (S_ISDIR(mode)) return TKind::Directory;
  if (S_ISFIFO(mode)) return TKind::Fifo;
  if (S_ISCHR(mode)) return TKind::CharacterDevice;
  if (S_ISBLK(mode)) return TKind::BlockDevice;
  if (S_ISSOCK(mode)) return TKind::Socket;
  return TKind::Other;
}

// Opens without waiting (a FIFO with no writer, a device), then goes back to blocking reads.
int OpenNonBlocking(const char* path, int flags, mode_t mode, std::error_code& error) {
  int fd;
  do {
    fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = LastError();
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int OpenForReading(const std::string& path, std::error_code& error) {
  return OpenNonBlocking(path.c_str(), O_RDONLY, 0, error);
}

int CreateExclusive(const std::string& path, bool privateFile, std::error_code& error) {
  return OpenNonBlocking(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                         privateFile ? 0600 : 0666, error);
}

int CreateOrEmpty(const std::string& path, std::error_code& error) {
  return OpenNonBlocking(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666, error);
}

bool Status(int fd, TStatus& status, std::error_code& error) {
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    error = LastError();
    return false;
  }
  status.Kind = KindOf(info.st_mode);
  status.Size = static_cast<std::uint64_t>(info.st_size);
  status.Permissions = static_cast<unsigned>(info.st_mode & 07777);
  return true;
}

long long Read(int fd, void* data, std::size_t size, std::error_code& error) {
  ssize_t count;
  do {
    count = ::read(fd, data, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) error = LastError();
  return count;
}

bool WriteAll(int fd, const void* data, std::size_t size, std::error_code& error) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t count = ::write(fd, bytes, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = count < 0 ? LastError() : std::error_code(ENOSPC, std::generic_category());
      return false;
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool Sync(int fd, std::error_code& error) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  error = LastError();
  return false;
}

bool Close(int fd, std::error_code& error) {
  // After an interrupted close the descriptor is gone on Linux: it must not be closed again.
  if (::close(fd) == 0 || errno == EINTR) return true;
  error = LastError();
  return false;
}

bool TakeModeAndOwner(int fd, const std::string& like, unsigned permissions,
                      std::error_code& error) {
  // Only a privileged program may give a file away; for anyone else the file is theirs already.
  struct stat old;
  if (::stat(like.c_str(), &old) == 0 && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Neither kept: the file is the writer's, as a new one would be.
    }
  }
  if (::fchmod(fd, static_cast<mode_t>(permissions)) == 0) return true;
  error = LastError();
  return false;
}

bool RenameOver(const std::string& from, const std::string& to, std::error_code& error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = LastError();
  return false;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

namespace {

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when path, not followed, names the regular file open at fd.
bool NamesFile(const std::string& path, int fd) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && ::lstat(path.c_str(), &named) == 0 &&
         SameInode(open, named);
}

bool Lock(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

int HoldWhileWriting(int fd, const std::string& path, bool& stillThere) {
  stillThere = true;
  // A remover holds the lock only for the moment of its check, so this waits no longer.
  if (!Lock(fd, LOCK_EX)) return -1;
  if (!NamesFile(path, fd)) {
    stillThere = false;
    return -1;
  }
  // A duplicate shares the lock: the writer can close its descriptor, and learn what the close
  // reports, before the rename, and still hold the file until it has its final name.
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

bool RemoveIfNotHeld(const std::string& path) {
  // Never opened unless it is a regular file: opening a device can have effects of its own.
  struct stat named;
  if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
  // Open for writing, since locks over NFS need it for an exclusive one.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool removed = false;
  if (Lock(fd, LOCK_EX | LOCK_NB) && NamesFile(path, fd)) removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

#endif

}  // namespace zarvex::file

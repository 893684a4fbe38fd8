// The few system calls the checked file operations are built on, on file descriptors: POSIX
// calls on Linux, the C runtime's and Win32's on Windows. Only FileIo.cpp uses them. Every call
// that can fail returns false or -1 and sets `error` to the system's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace zarvex::file {

enum class TKind { Regular, Directory, Fifo, CharacterDevice, BlockDevice, Socket, Other };

struct TStatus {
  TKind Kind = TKind::Other;
  std::uint64_t Size = 0;
  unsigned Permissions = 0;  // the mode's permission bits; 0 where the platform has none
};

// Opens an existing file for reading without waiting for a writer or a device: a FIFO opens at
// once, so that its kind can be checked before anything is read.
int OpenForReading(const std::string& path, std::error_code& error);
// Creates a new file for writing; fails when anything, a symbolic link too, has the name. A
// private file is readable by its owner alone until it is given its mode.
int CreateExclusive(const std::string& path, bool privateFile, std::error_code& error);
// Creates or empties a file for writing; a FIFO without a reader fails instead of waiting.
int CreateOrEmpty(const std::string& path, std::error_code& error);

bool Status(int fd, TStatus& status, std::error_code& error);
// Reads up to size bytes; 0 at the end of the file, -1 on an error.
long long Read(int fd, void* data, std::size_t size, std::error_code& error);
// Writes all bytes, continuing after short writes and interruptions.
bool WriteAll(int fd, const void* data, std::size_t size, std::error_code& error);
// Flushes the file's data to the disk.
bool Sync(int fd, std::error_code& error);
bool Close(int fd, std::error_code& error);
// Gives the file these permissions and, where the caller may, the owner of the file at `like`.
bool TakeModeAndOwner(int fd, const std::string& like, unsigned permissions,
                      std::error_code& error);
// Renames from over to, in one step: to names either the old file or the new one throughout.
bool RenameOver(const std::string& from, const std::string& to, std::error_code& error);
// Flushes a folder's entries to the disk, where the platform can; failures are not reported.
void SyncFolder(const std::string& folder);

// Marks a new file, just created at path, as held by its writer for as long as the writer
// lives: an exclusive lock that the system drops when the writer ends, however it ends. Returns
// a descriptor of its own that keeps the lock, to be closed once the file has its final name,
// or -1 where the platform or the file system has no such locks (nothing then counts the file
// as stale either). `stillThere` turns false when the name no longer leads to the file: another
// program took it for stale in the instant before the lock, and the writer must start afresh.
int HoldWhileWriting(int fd, const std::string& path, bool& stillThere);
// Removes the file at path if it is a regular file (not through a link) that no writer holds;
// true when it was removed. Where there are no locks to tell, nothing is removed.
bool RemoveIfNotHeld(const std::string& path);

}  // namespace zarvex::file

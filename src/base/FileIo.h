// Checked file operations. Every failure throws TFileError with the system's reason, which ends
// the operation at that step; what earlier steps did stays done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/FileError.h"

namespace zarvex {

bool FileExists(const std::string& path);

// A file opened for reading.
class TInputFile {
 public:
  explicit TInputFile(const std::string& path);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  // Reads up to size bytes; returns how many arrived (fewer only at the end of the file).
  std::size_t ReadUpTo(std::uint8_t* data, std::size_t size);
  void Close();

 private:
  std::string path_;
  std::FILE* file_;
};

// Writes the bytes beside path and renames them over it, so that a write failing part-way
// leaves the previous file as it was.
void ReplaceFile(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace zarvex

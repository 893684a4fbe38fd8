#include "base/FileIo.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zarvex {

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

TInputFile::TInputFile(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "rb")) {
  if (file_ == nullptr) throw TFileError(path_, SystemReason(errno));
}

TInputFile::~TInputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

std::size_t TInputFile::ReadUpTo(std::uint8_t* data, std::size_t size) {
  errno = 0;
  const std::size_t count = std::fread(data, 1, size, file_);
  if (count < size && std::ferror(file_)) throw TFileError(path_, SystemReason(errno));
  return count;
}

void TInputFile::Close() {
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) throw TFileError(path_, SystemReason(errno));
}

void ReplaceFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const std::string temporary = path + ".new";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) throw TFileError(path, SystemReason(errno));
  errno = 0;
  const bool written = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    throw TFileError(path, SystemReason(!written ? writeError : closeError));
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    throw TFileError(path, error.message());
  }
}

}  // namespace zarvex

/*
 * Builds the text of a file error; the message is composed before path and reason are moved into
 * their fields.
 */
#include "base/FileError.h"

#include <cerrno>
#include <cstring>

#include "base/Text.h"

namespace zarvex {

TFileError::TFileError(std::string path, std::string reason)
    : std::runtime_error(Quoted(path) + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::string SystemReason(int error) {
  return std::strerror(error != 0 ? error : EIO);
}

}  // namespace zarvex

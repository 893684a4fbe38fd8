// The one error type for a file that cannot be opened, read, written or completed. Every layer
// throws it with the file's path and the system's reason; the owner reports it.
#pragma once

#include <stdexcept>
#include <string>

namespace zarvex {

class TFileError : public std::runtime_error {
 public:
  // what() reads `"PATH": REASON`.
  TFileError(std::string path, std::string reason);
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// The system's text for an errno value; EIO's when the value is 0.
std::string SystemReason(int error);

}  // namespace zarvex

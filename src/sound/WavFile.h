// Writes a PCM WAV file: 16-bit little-endian samples, the sizes in the header filled in when
// the file is finished. A file whose writing fails (a full disk) is removed rather than left
// with a header that claims more than it holds; a device such as /dev/full is only closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/FileError.h"

namespace zarvex {

class TWavFileWriter {
 public:
  // Creates (or replaces) the file and writes a header with the sizes still open. Throws
  // TFileError.
  TWavFileWriter(const std::string& path, int sampleRate, int channels);
  // Completes the file when Finish was not called, ignoring errors (a failed completion still
  // removes it).
  ~TWavFileWriter();
  TWavFileWriter(const TWavFileWriter&) = delete;
  TWavFileWriter& operator=(const TWavFileWriter&) = delete;

  // Appends interleaved samples (a multiple of the channel count). Throws TFileError.
  void Append(const std::int16_t* samples, std::size_t count);
  // Writes the sizes into the header and closes the file. Throws TFileError.
  void Finish();

  std::uint64_t SampleFrames() const { return dataBytes_ / (2u * channels_); }

 private:
  // Closes the file, removes it when it is a file this writer made, and throws the reason.
  [[noreturn]] void Fail(const char* step);
  void WriteHeader();

  std::string path_;
  std::FILE* file_ = nullptr;
  bool removable_ = false;  // a regular file, created or emptied here
  std::uint32_t sampleRate_;
  std::uint32_t channels_;
  std::uint64_t dataBytes_ = 0;
};

}  // namespace zarvex

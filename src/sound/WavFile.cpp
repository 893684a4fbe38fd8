/*
 * Writes a WAV file whose header goes out twice: the constructor writes one with a data size of 0,
 * Append adds samples behind it and counts their bytes, and Finish writes it again with the final
 * size. A null file_ marks a finished or failed writer, on which Append throws and Finish returns
 * at once. Failed file operations go through Fail, which ends the writer and throws.
 */
#include "sound/WavFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zarvex {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kBitsPerSample = 16;
// The RIFF size field counts everything after its own 8 bytes in 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
// The array of 5 is four characters and the terminator, which is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

TWavFileWriter::TWavFileWriter(const std::string& path, int sampleRate, int channels)
    : path_(path),
      sampleRate_(static_cast<std::uint32_t>(sampleRate)),
      channels_(static_cast<std::uint32_t>(channels)) {
  file_ = std::fopen(path.c_str(), "wb");
  // removable_ is still false here, so a file that could not be opened is not removed.
  if (file_ == nullptr) Fail("cannot create");
  std::error_code error;
  removable_ = std::filesystem::is_regular_file(path_, error);
  WriteHeader();
}

TWavFileWriter::~TWavFileWriter() {
  try {
    Finish();
  } catch (const TFileError&) {
  }
}

void TWavFileWriter::Fail(const char* step) {
  // Read first, because closing and removing the file can change errno.
  const std::string reason = SystemReason(errno);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  std::string removed;
  if (removable_) {
    std::error_code error;
    if (std::filesystem::remove(path_, error)) removed = "; the incomplete file was removed";
  }
  removable_ = false;
  throw TFileError(path_, std::string(step) + " the WAV file: " + reason + removed);
}

// Also rewinds to the start, so it is written once up front and once more by Finish.
void TWavFileWriter::WriteHeader() {
  const auto dataBytes = static_cast<std::uint32_t>(dataBytes_);
  const std::uint32_t blockAlign = channels_ * (kBitsPerSample / 8);
  std::vector<std::uint8_t> header;
  header.reserve(kHeaderBytes);
  PutTag(header, "RIFF");
  Put32(header, kHeaderBytes - 8 + dataBytes);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  Put32(header, 16);
  Put16(header, kPcmFormat);
  Put16(header, channels_);
  Put32(header, sampleRate_);
  // Bytes per second: 44100 Hz in stereo has a block of 4 bytes, giving 176400.
  Put32(header, sampleRate_ * blockAlign);
  Put16(header, blockAlign);
  Put16(header, kBitsPerSample);
  PutTag(header, "data");
  Put32(header, dataBytes);
  // Cleared so that a failure that sets no errno is not reported with an older call's reason.
  errno = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0) Fail("cannot write");
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) Fail("cannot write");
}

void TWavFileWriter::Append(const std::int16_t* samples, std::size_t count) {
  if (file_ == nullptr) throw TFileError(path_, "the WAV file is already finished");
  if (dataBytes_ + 2 * count > kMaxDataBytes) {
    // No system call has failed here, so errno is set by hand for Fail to turn into the reason.
    errno = EFBIG;
    Fail("cannot write");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * count);
  for (std::size_t index = 0; index < count; ++index) {
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
    Put16(bytes, static_cast<std::uint16_t>(samples[index]));
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail("cannot write");
  dataBytes_ += bytes.size();
}

void TWavFileWriter::Finish() {
  if (file_ == nullptr) return;
  WriteHeader();
  errno = 0;
  if (std::fflush(file_) != 0) Fail("cannot complete");
  std::FILE* file = file_;
  // Cleared before the close, since a stream may not be used again even when fclose fails; Fail
  // would otherwise close it twice. removable_ stays set until the close has succeeded, so a
  // failure there still removes the file.
  file_ = nullptr;
  if (std::fclose(file) != 0) Fail("cannot complete");
  removable_ = false;
}

}  // namespace zarvex

#include "video/BmpFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <cstring>
#include <filesystem>

#include "base/FileError.h"
#include "base/FileIo.h"
#include "video/SystemPalette.h"

namespace zarvex {

void SaveFrameBufferBmp(const TFrameBuffer& frame, const std::string& path) {
  QImage image(FrameWidth, FrameHeight, QImage::Format_Indexed8);
  if (image.isNull()) throw TFileError(path, "out of memory for the image");

  // All 256 entries, also those no colour number uses, so the file always has the full table.
  QList<QRgb> colours;
  colours.reserve(ColourTableSize);
  for (const TColourEntry& entry : ColourTable()) {
    colours.push_back(qRgb(entry.Red, entry.Green, entry.Blue));
  }
  image.setColorTable(colours);
  for (int y = 0; y < FrameHeight; ++y) {
    std::memcpy(image.scanLine(y), frame.Row(y), FrameWidth);
  }

  // Encoded in memory and written by our own file operations, which keep the system's reason
  // (Qt's say "Unknown error" for a full disk). A file is replaced only once the new picture is
  // complete, so a failing write never leaves half a picture in place of an earlier one; a
  // device (a screen shot to /dev/stdout) is written straight.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  if (!writer.write(image)) throw TFileError(path, writer.errorString().toStdString());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const auto size = static_cast<std::size_t>(bytes.size());
  std::error_code error;
  const auto kind = std::filesystem::status(path, error).type();
  if (kind == std::filesystem::file_type::not_found || kind == std::filesystem::file_type::regular) {
    ReplaceFile(path, data, size);
  } else {
    WriteWholeFile(path, data, size);
  }
}

}  // namespace zarvex

#include "video/BmpFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <cstring>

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

  // Encoded in memory and written by our own file operation: Qt's file errors lose the system's
  // reason ("Unknown error" for a full disk).
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  if (!writer.write(image)) throw TFileError(path, writer.errorString().toStdString());
  WriteWholeFile(path, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                 static_cast<std::size_t>(bytes.size()));
}

}  // namespace zarvex

#include "video/BmpFile.h"

#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <cstring>

#include "base/FileError.h"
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

  // The picture goes to a temporary file that replaces the old one only once it is complete, so
  // a failing write never leaves half a picture in place of an earlier one.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) throw TFileError(path, file.errorString().toStdString());
  QImageWriter writer(&file, "bmp");
  if (!writer.write(image)) {
    file.cancelWriting();
    throw TFileError(path, writer.errorString().toStdString());
  }
  if (!file.commit()) throw TFileError(path, file.errorString().toStdString());
}

}  // namespace zarvex

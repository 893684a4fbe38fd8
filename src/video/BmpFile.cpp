#include "video/BmpFile.h"

#include <QImage>
#include <QImageWriter>
#include <QList>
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

  QImageWriter writer(QString::fromStdString(path), "bmp");
  if (!writer.write(image)) throw TFileError(path, writer.errorString().toStdString());
}

}  // namespace zarvex

/*
 * Holds the latest frame as an indexed image and stretches it over the widget at each paint.
 * ShowFrame replaces only the colour numbers, since the constructor sets the colour table once.
 */
#include "video/PictureView.h"

#include <QPainter>
#include <cstring>

#include "video/SystemPalette.h"

namespace zarvex {

namespace {
QList<QRgb> QtColourTable() {
  QList<QRgb> colours;
  colours.reserve(ColourTableSize);
  for (const TColourEntry& entry : ColourTable())
    colours.push_back(qRgb(entry.Red, entry.Green, entry.Blue));
  return colours;
}
}  // namespace

TPictureView::TPictureView(QWidget* parent)
    : QWidget(parent), picture_(FrameWidth, FrameHeight, QImage::Format_Indexed8) {
  picture_.setColorTable(QtColourTable());
  picture_.fill(0);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TPictureView::ShowFrame(const TFrameBuffer& frame) {
  for (int y = 0; y < FrameHeight; ++y) {
    // Copied row by row because QImage aligns each scan line to 32 bits, so its stride may exceed
    // FrameWidth.
    std::memcpy(picture_.scanLine(y), frame.Row(y), FrameWidth);
  }
  update();
}

void TPictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), picture_);
}

}  // namespace zarvex

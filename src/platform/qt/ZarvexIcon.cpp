/*
 * Paints a game pad from a few vector shapes and bundles six sizes of it into one icon. Each size
 * is drawn afresh from the same grid instead of being stretched from a bitmap.
 */
#include "platform/qt/ZarvexIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zarvex {
namespace {

// The drawing is laid out on a 32 x 32 grid and scaled to the size asked for.
constexpr qreal GridSize = 32.0;

// Uniting the shapes gives a single outline; drawn one by one, the pen would also trace the edges
// where they overlap.
QPainterPath PadBody() {
  QPainterPath body;
  body.addRoundedRect(QRectF(2, 8, 28, 14), 6, 6);
  QPainterPath grips;
  grips.addEllipse(QPointF(8.5, 20), 5.5, 5.5);
  grips.addEllipse(QPointF(23.5, 20), 5.5, 5.5);
  return body.united(grips);
}

}  // namespace

QImage DrawZarvexIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen width scales too: at size 64 the factor is 2 and the 1.2 outline becomes 2.4 pixels
  // wide.
  painter.scale(size / GridSize, size / GridSize);

  painter.setPen(QPen(QColor(0x1f, 0x2a, 0x40), 1.2));
  painter.setBrush(QColor(0x3a, 0x4f, 0x7a));
  painter.drawPath(PadBody());

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xe8, 0xec, 0xf2));  // direction cross
  painter.drawRoundedRect(QRectF(4.5, 14, 8, 3), 0.8, 0.8);
  painter.drawRoundedRect(QRectF(7, 11.5, 3, 8), 0.8, 0.8);

  painter.setBrush(QColor(0x8f, 0xa3, 0xc8));  // select and start
  painter.drawRoundedRect(QRectF(13, 11, 2.6, 1.6), 0.8, 0.8);
  painter.drawRoundedRect(QRectF(16.4, 11, 2.6, 1.6), 0.8, 0.8);

  painter.setBrush(QColor(0xe0, 0x48, 0x48));  // the two action buttons
  painter.drawEllipse(QPointF(21.5, 17.5), 2.2, 2.2);
  painter.setBrush(QColor(0xf0, 0xc0, 0x30));
  painter.drawEllipse(QPointF(25.5, 14), 2.2, 2.2);
  return image;
}

// QPixmap needs the QGuiApplication to exist, so this cannot run before it is constructed.
QIcon ZarvexIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) {
    icon.addPixmap(QPixmap::fromImage(DrawZarvexIcon(size)));
  }
  return icon;
}

}  // namespace zarvex

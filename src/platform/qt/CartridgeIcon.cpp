#include "platform/qt/CartridgeIcon.h"

#include <QPainter>
#include <QPolygonF>

namespace zarvex {
namespace {

// The drawing is laid out on a 32 x 32 grid and scaled to the size asked for.
constexpr qreal GridSize = 32.0;

// The shell's outline: an upright case with its top corners cut off.
QPolygonF Shell() {
  return QPolygonF({QPointF(5, 4), QPointF(7, 2), QPointF(25, 2), QPointF(27, 4), QPointF(27, 27),
                    QPointF(5, 27)});
}

}  // namespace

QImage DrawCartridgeIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / GridSize, size / GridSize);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xd4, 0xa0, 0x2a));  // the contacts below the shell
  painter.drawRect(QRectF(9, 26, 14, 5));
  painter.setBrush(QColor(0x7a, 0x52, 0x08));
  for (qreal x = 11; x < 22; x += 2) painter.drawRect(QRectF(x, 28, 1, 3));

  painter.setPen(QPen(QColor(0x33, 0x36, 0x3c), 1.2));
  painter.setBrush(QColor(0x8c, 0x92, 0x9c));
  painter.drawPolygon(Shell());

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2b, 0x7a, 0x6c));  // the label
  painter.drawRoundedRect(QRectF(8.5, 5, 15, 12), 1.2, 1.2);
  painter.setBrush(QColor(0xf2, 0xe6, 0xc4));
  painter.drawRect(QRectF(10.5, 8, 11, 1.6));
  painter.drawRect(QRectF(10.5, 11.5, 7, 1.6));

  painter.setPen(QPen(QColor(0x5c, 0x61, 0x6a), 1.0));  // grip ridges
  for (qreal y = 20.5; y < 25; y += 2) painter.drawLine(QPointF(10, y), QPointF(22, y));
  return image;
}

}  // namespace zarvex

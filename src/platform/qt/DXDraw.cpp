/*
 * Shows an off-screen picture, the back surface, inside a widget. Initialise makes the surface,
 * TCanvas, Fill and DrawRotated draw into it, and Flip repaints the widget, which places the
 * surface at PictureRect. Finalise only clears a flag, after which the widget paints itself black
 * until the next Initialise. The colour table is held twice, as a list for Qt's indexed images and
 * as an array for the direct pixel loop in CopyBlocks.
 */
#include "platform/qt/DXDraw.h"

#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "video/SystemPalette.h"

namespace zarvex {

TDXDraw::TDXDraw(QWidget* parent) : QWidget(parent) {
  // paintEvent covers the whole area it is asked for, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  // Small text over a moving picture reads best in whole pixels of its colour.
  font_.setStyleStrategy(QFont::NoAntialias);
}

void TDXDraw::SetColourTable(const QList<QRgb>& colours) {
  colours_ = colours;
  // Black goes in first, so a table shorter than the array leaves its remaining entries black.
  colourArray_.fill(qRgb(0, 0, 0));
  for (qsizetype i = 0; i < colours_.size() && i < qsizetype(colourArray_.size()); ++i)
    colourArray_[static_cast<std::size_t>(i)] = colours_[i];
  if (!frameImage_.isNull()) frameImage_.setColorTable(colours_);
}

void TDXDraw::Initialise() {
  MakeBlackBackSurface();
  if (fullScreen_) {
    QWidget* top = window();
    // Without a window manager nothing sizes a full-screen window: the monitor's area is set
    // first, and a window manager's full screen agrees with it.
    if (const QScreen* monitor = top->screen()) top->setGeometry(monitor->geometry());
    top->showFullScreen();
  }
  update();
}

void TDXDraw::ResizeSurface(int width, int height) {
  surfaceSize_ = QSize(width, height);
  // Before Initialise only the size is remembered; Initialise then makes the surface from it.
  if (!initialised_ || back_.size() == surfaceSize_) return;
  MakeBlackBackSurface();
  update();
}

// The back surface black in the surface size, made anew only when the size differs; nothing
// draws when it cannot be had.
void TDXDraw::MakeBlackBackSurface() {
  if (back_.size() != surfaceSize_) back_ = QImage(surfaceSize_, QImage::Format_RGB32);
  initialised_ = !back_.isNull();
  if (initialised_) back_.fill(Qt::black);
}

void TDXDraw::Finalise() {
  // The surface keeps its memory, so a later Initialise at the same size only blackens it.
  initialised_ = false;
  update();
}

// The painter stays active on the back surface for the canvas's whole life. Make a canvas only
// while the surface is initialised, and let it go before the surface is resized.
TDXDraw::TCanvas::TCanvas(TDXDraw& surface) : surface_(surface), painter_(&surface.back_) {}

void TDXDraw::TCanvas::CopyRect(const TFrameBuffer& frame, const QRect& source,
                                const QRect& target) {
  painter_.drawImage(QRectF(target), surface_.FrameImage(frame), QRectF(source));
}

void TDXDraw::TCanvas::CopyBlocks(const TFrameBuffer& frame, const TPictureLayout& layout,
                                  const std::vector<std::uint8_t>& columns) {
  QImage& back = surface_.back_;
  // The columns table gives the source column for each surface column, so the width is held to the
  // shorter of the two.
  const int width = std::min<int>(back.width(), static_cast<int>(columns.size()));
  const int height = std::min(back.height(), layout.Rows * layout.Scale);
  const auto& colours = surface_.colourArray_;
  for (int row = 0; row < layout.Rows; ++row) {
    const int top = row * layout.Scale;
    if (top >= height) break;
    // The source row is capped at FrameHeight - 2; layout rows beyond it repeat that row.
    const std::uint8_t* in = frame.Row(std::min(layout.FirstRow + row, FrameHeight - 2));
    // Format_RGB32 stores each pixel as one 32-bit value laid out like QRgb, which this cast
    // relies on.
    auto* out = reinterpret_cast<QRgb*>(back.scanLine(top));
    for (int x = 0; x < width; ++x) out[x] = colours[in[columns[static_cast<std::size_t>(x)]]];
    for (int y = top + 1; y < top + layout.Scale && y < height; ++y)
      std::memcpy(back.scanLine(y), out, static_cast<std::size_t>(width) * sizeof(QRgb));
  }
}

void TDXDraw::TCanvas::TextOut(const QPoint& at, const QString& text, const QColor& colour,
                               int pointSize) {
  surface_.font_.setPointSize(pointSize);
  painter_.setFont(surface_.font_);
  painter_.setPen(colour);
  painter_.setBackgroundMode(Qt::TransparentMode);
  // Drawing into a rectangle makes the given point the text's top left corner; drawing at a point
  // would put the baseline there.
  painter_.drawText(QRect(at, surface_.back_.size()), Qt::AlignLeft | Qt::AlignTop, text);
}

// The frame buffer's bytes seen as an 8-bit picture with the colour table, made once per frame
// buffer: copying a frame converts and scales in a single draw.
const QImage& TDXDraw::FrameImage(const TFrameBuffer& frame) {
  if (frameImage_.constBits() != frame.Pixels.data()) {
    frameImage_ =
        QImage(frame.Pixels.data(), FrameWidth, FrameHeight, FrameWidth, QImage::Format_Indexed8);
    frameImage_.setColorTable(colours_);
  }
  return frameImage_;
}

void TDXDraw::Fill(std::uint32_t pixel) {
  // The format expects an opaque top byte, so 0x123456 is stored as 0xFF123456.
  if (initialised_) back_.fill(0xFF000000u | pixel);
}

void TDXDraw::DrawRotated(const QImage& picture, const QPoint& centre, int angle, int opacity) {
  if (!initialised_) return;
  QPainter painter(&back_);
  painter.translate(centre);
  // A full turn is 256 units, so 64 gives 90 degrees clockwise. The origin was moved to the centre
  // first, so the picture turns about its own middle.
  painter.rotate(angle * 360.0 / 256.0);
  painter.setOpacity(std::clamp(opacity, 0, 255) / 255.0);
  painter.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
}

void TDXDraw::Flip() {
  ++flips_;
  // repaint draws a visible widget before it returns, while update would queue the work and could
  // merge several flips into one.
  repaint(PictureRect());
}

QRect TDXDraw::PictureRect() const {
  const QSize surface = initialised_ ? back_.size() : surfaceSize_;
  const int w = surface.width();
  const int h = surface.height();
  if (!fullScreen_) return QRect((width() - w) / 2, (height() - h) / 2, w, h);

  // The virtual screen of the display mode, the surface centred in it as on a real monitor.
  const int screenWidth = displayMode_.Width > 0 ? displayMode_.Width : w;
  const int screenHeight = displayMode_.Height > 0 ? displayMode_.Height : h;
  // The smaller ratio fits the whole mode into the window. A 320 x 240 surface in a 640 x 480 mode
  // on a 1920 x 1080 window gets scale 2.25, left 240 + 360 = 600, top 270 and size 720 x 540.
  const double scale = std::min(double(width()) / screenWidth, double(height()) / screenHeight);
  const double left = (width() - screenWidth * scale) / 2 + (screenWidth - w) / 2 * scale;
  const double top = (height() - screenHeight * scale) / 2 + (screenHeight - h) / 2 * scale;
  return QRect(qRound(left), qRound(top), qRound(w * scale), qRound(h * scale));
}

void TDXDraw::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!initialised_) {
    painter.fillRect(event->rect(), Qt::black);
    return;
  }
  const QRect picture = PictureRect();
  // The black bars are needed only when the area to paint reaches outside the picture, which a
  // Flip alone does not ask for.
  if (!picture.contains(event->rect())) {
    const auto black = [&](const QRect& area) {
      if (area.isValid()) painter.fillRect(area, Qt::black);
    };
    // The edges are computed by hand because QRect's own right() and bottom() lie one pixel short
    // of them.
    const int right = picture.x() + picture.width();
    const int bottom = picture.y() + picture.height();
    black(QRect(0, 0, width(), picture.y()));
    black(QRect(0, bottom, width(), height() - bottom));
    black(QRect(0, picture.y(), picture.x(), picture.height()));
    black(QRect(right, picture.y(), width() - right, picture.height()));
  }
  painter.drawImage(picture, back_);
}

void TDXDraw::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (resized_) resized_();
}

QList<QRgb> QtColourTable() {
  QList<QRgb> colours;
  colours.reserve(ColourTableSize);
  for (const TColourEntry& entry : ColourTable()) {
    colours.push_back(qRgb(entry.Red, entry.Green, entry.Blue));
  }
  return colours;
}

// Works on the colour table instead of the pixels, so one changed entry clears all pixels using
// it. A picture without a table is first reduced to at most 256 colours.
QImage WithTransparentColour(const QImage& picture, QRgb transparent) {
  QImage indexed =
      picture.colorCount() > 0 ? picture : picture.convertToFormat(QImage::Format_Indexed8);
  QList<QRgb> table = indexed.colorTable();
  for (QRgb& colour : table) {
    // The top byte is masked off, so alpha plays no part in the match.
    if ((colour & 0xFFFFFFu) == (transparent & 0xFFFFFFu)) colour = qRgba(0, 0, 0, 0);
  }
  indexed.setColorTable(table);
  return indexed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace zarvex

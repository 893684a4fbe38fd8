// The drawing surface of the emulated picture. Frames are copied onto a back surface of the
// surface size through the colour table; Flip shows it, centred in the widget at its own size.
//
// Full screen never changes the monitor's mode. The window covers its monitor and shows a virtual
// screen of the display mode's size with the surface centred in it, as a monitor switched to that
// mode would; the virtual screen is scaled to the monitor with its aspect kept, nearest-neighbour
// so that pixels stay square and crisp, black around it.
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "video/FrameBuffer.h"
#include "video/PictureLayout.h"
#include "video/ScreenMode.h"

namespace zarvex {

class TDXDraw final : public QWidget {
 public:
  explicit TDXDraw(QWidget* parent = nullptr);

  // The colour table frames are copied through.
  void SetColourTable(const QList<QRgb>& colours);

  // Options that the next Initialise takes.
  void SetSurfaceSize(int width, int height) { surfaceSize_ = QSize(width, height); }
  // A new surface size at once: a drawn surface is made again, black, in that size.
  void ResizeSurface(int width, int height);
  QSize SurfaceSize() const { return surfaceSize_; }
  void SetFullScreen(bool on) { fullScreen_ = on; }
  bool FullScreen() const { return fullScreen_; }
  void SetDisplayMode(const TDisplayMode& mode) { displayMode_ = mode; }
  const TDisplayMode& DisplayMode() const { return displayMode_; }

  // Creates the back surface, black, in the surface size; with the full-screen option the window
  // then covers its monitor. Finalise releases it; until the next Initialise nothing draws.
  void Initialise();
  void Finalise();
  bool CanDraw() const { return initialised_; }

  // A drawing context on the back surface, for the frame and its overlay, released at its end.
  class TCanvas {
   public:
    explicit TCanvas(TDXDraw& surface);
    // The source rectangle of the frame through the colour table, scaled to fill the target.
    void CopyRect(const TFrameBuffer& frame, const QRect& source, const QRect& target);
    // The layout's rows of the frame over the whole surface, each frame pixel a block of
    // layout.Scale rows and of the picture columns that columns (PictureColumns) gives it. The
    // frame's last row, which no background clears, shows the row above it again.
    void CopyBlocks(const TFrameBuffer& frame, const TPictureLayout& layout,
                    const std::vector<std::uint8_t>& columns);
    // Text over what is there, with no box behind it.
    void TextOut(const QPoint& at, const QString& text, const QColor& colour, int pointSize);

   private:
    TDXDraw& surface_;
    QPainter painter_;
  };

  // Every pixel of the back surface set to the pixel value (0xRRGGBB).
  void Fill(std::uint32_t pixel);
  // The picture rotated by angle/256 of a turn about its centre, which lands on `centre`,
  // blended by opacity (0-255). Give it the picture as WithTransparentColour made it.
  void DrawRotated(const QImage& picture, const QPoint& centre, int angle, int opacity);
  // Shows the back surface now.
  void Flip();

  const QImage& BackSurface() const { return back_; }
  // Where the back surface appears in the widget.
  QRect PictureRect() const;
  int Flips() const { return flips_; }
  // Called when the widget's size changes, so that the picture can be laid out again.
  void OnResize(std::function<void()> resized) { resized_ = std::move(resized); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void MakeBlackBackSurface();
  const QImage& FrameImage(const TFrameBuffer& frame);

  QList<QRgb> colours_;
  std::array<QRgb, 256> colourArray_{};  // the same, for the pixel loop of CopyBlocks
  std::function<void()> resized_;
  QImage frameImage_;  // the frame buffer's own bytes, not a copy
  QImage back_;
  QFont font_;
  QSize surfaceSize_{FrameWidth, FrameHeight};
  TDisplayMode displayMode_ = DefaultDisplayMode;
  bool fullScreen_ = false;
  bool initialised_ = false;
  int flips_ = 0;
};

// The console's colour table (SystemPalette.h) as Qt keeps one, for SetColourTable.
QList<QRgb> QtColourTable();

// A picture of an image list (1 or 8 bits per pixel) ready for DrawRotated: the pixels of the
// transparent colour left out.
QImage WithTransparentColour(const QImage& picture, QRgb transparent);

}  // namespace zarvex

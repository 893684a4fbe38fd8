// The emulated picture in the window: the frame buffer shown through the colour table, scaled
// to the widget with nearest-neighbour sampling so that pixels stay crisp.
#pragma once

#include <QImage>
#include <QWidget>

#include "video/FrameBuffer.h"

namespace zarvex {

class TPictureView final : public QWidget {
 public:
  explicit TPictureView(QWidget* parent = nullptr);

  // Copies the frame and schedules a repaint; the paint happens in the next message pump.
  void ShowFrame(const TFrameBuffer& frame);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace zarvex

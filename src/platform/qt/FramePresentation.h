// The emulated picture on the window's surface: the presented frames at the view's size with their
// frame-rate overlay, and the intro shown as the picture appears.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "base/Clock.h"
#include "shell/Settings.h"
#include "video/FrameBuffer.h"
#include "video/PictureLayout.h"

class QWidget;

namespace zarvex {

class TEmulator;  // shell/Emulator.h

class TDXDraw;

// The view of the doubled window: the picture at twice its size.
constexpr int DoubledViewWidth = 2 * FrameWidth;
constexpr int DoubledViewHeight = 2 * FrameHeight;

// The intro's opacity at step i (0, 2, ... 130): 253 at the start, fading to 1.
int IntroOpacity(int step);
// The intro picture: 42 x 36, one bit per pixel, every pixel black, black being its transparent
// colour, so that it leaves no mark.
QImage IntroPicture();

class TFramePresentation {
 public:
  // window: whose monitor paces the intro; settings: read afresh by each frame; core: whose
  // frame the intro clears; clock: the overlay's ticks and the intro's waits.
  TFramePresentation(const QWidget& window, TDXDraw& surface, const TSettings& settings,
                     TEmulator& core, IClock& clock);

  void PresentFrame(const TFrameBuffer& frame);
  // The frame drawn again and shown, as after a change of the View switches or of the window's
  // size; it counts for no frame rate.
  void Redraw();
  void ShowIntro();
  // The window mode's size: the frame's, or twice it. The View switches decide the view's size
  // from it and the area the picture has (LayoutPicture), afresh for each frame.
  void SetDoubled(bool doubled);
  // Lays the picture out for the surface's area now: the view's size, and the surface's when it
  // differs. The area is the widget, or in full screen the virtual screen.
  void Relayout();
  const TPictureLayout& Layout() const { return layout_; }

  std::int32_t ViewWidth() const { return layout_.Width; }
  std::int32_t ViewHeight() const { return layout_.Height; }
  std::uint32_t LastTick() const { return lastTick_; }
  std::int32_t FramesSinceTick() const { return framesSinceTick_; }
  // The overlay's text: the last rate measured, empty before the first.
  const QString& RateText() const { return rateText_; }

 private:
  // counted: a presented frame, measured for the frame rate.
  void Draw(const TFrameBuffer& frame, bool counted);

  const QWidget& window_;
  TDXDraw& surface_;
  const TSettings& settings_;
  TEmulator& core_;
  IClock& clock_;
  QImage introPicture_;
  int fixedScale_ = 1;
  TPictureLayout layout_;
  std::vector<std::uint8_t> columns_;  // of layout_'s width
  bool pictureShown_ = false;          // a picture is there to draw again: the intro is over

  std::uint32_t lastTick_ = 0;  // 0: no measurement yet
  std::int32_t framesSinceTick_ = 1;
  QString rateText_;
};

}  // namespace zarvex

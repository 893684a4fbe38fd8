// The emulated picture on the window's surface: the presented frames at the view's size with their
// frame-rate overlay, and the intro shown as the picture appears.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "base/Clock.h"
#include "shell/Settings.h"
#include "video/FrameBuffer.h"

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
  void ShowIntro();
  // The view's size: the frame's, or twice it.
  void SetDoubled(bool doubled);

  std::int32_t ViewWidth() const { return viewWidth_; }
  std::int32_t ViewHeight() const { return viewHeight_; }
  std::uint32_t LastTick() const { return lastTick_; }
  std::int32_t FramesSinceTick() const { return framesSinceTick_; }
  // The overlay's text: the last rate measured, empty before the first.
  const QString& RateText() const { return rateText_; }

 private:
  const QWidget& window_;
  TDXDraw& surface_;
  const TSettings& settings_;
  TEmulator& core_;
  IClock& clock_;
  QImage introPicture_;

  std::int32_t viewWidth_ = 0;
  std::int32_t viewHeight_ = 0;
  std::uint32_t lastTick_ = 0;  // 0: no measurement yet
  std::int32_t framesSinceTick_ = 1;
  QString rateText_;
};

}  // namespace zarvex

// The window's side of the emulated picture: the two views and how the window looks in each (a
// window, a doubled window, full screen), the full-screen switch, the intro, and the presented
// frames with their frame-rate overlay.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

#include "base/Clock.h"
#include "shell/Settings.h"
#include "video/FrameBuffer.h"

class QMainWindow;
class QStackedWidget;
class QWidget;

namespace zarvex {

class TEmulator;  // shell/Emulator.h

class TDXDraw;

// The intro's opacity at step i (0, 2, ... 130): 253 at the start, fading to 1.
int IntroOpacity(int step);
// The intro picture: 42 x 36, one bit per pixel, every pixel black, black being its transparent
// colour, so that it leaves no mark.
QImage IntroPicture();

class TFramePresentation {
 public:
  // window: whose menu bar, status bar, border and placement change; views: shows the terminal
  // or the surface; settings: read afresh by each operation; frame: the machine's frame buffer,
  // core: whose frame the intro clears; clock: the overlay's ticks and the intro's waits.
  TFramePresentation(QMainWindow& window, QStackedWidget& views, QWidget& terminal,
                     TDXDraw& surface, const TSettings& settings, TEmulator& core, IClock& clock);

  void PresentFrame(const TFrameBuffer& frame);
  void ShowIntro();
  // Both may throw TConversionError for a malformed ScreenMode: the steps before stay done.
  void SetEmulationView();
  void ToggleFullScreen();
  void SetConsoleView();

  std::int32_t ViewWidth() const { return viewWidth_; }
  std::int32_t ViewHeight() const { return viewHeight_; }
  std::uint32_t LastTick() const { return lastTick_; }
  std::int32_t FramesSinceTick() const { return framesSinceTick_; }
  // The overlay's text: the last rate measured, empty before the first.
  const QString& RateText() const { return rateText_; }

 private:
  struct TPlacement {
    QRect Normal;
    bool Maximised;
  };
  void RememberPlacement();
  void RestorePlacement();
  // Menu bar, status bar, a single border and the cursor over the surface, or none of them.
  void ShowChrome(bool shown);
  void TakeScreenMode();
  void GrowClientArea();
  bool WindowManaged();

  QMainWindow& window_;
  QStackedWidget& views_;
  QWidget& terminal_;
  TDXDraw& surface_;
  const TSettings& settings_;
  TEmulator& core_;
  IClock& clock_;
  QImage introPicture_;

  std::int32_t viewWidth_ = 0;
  std::int32_t viewHeight_ = 0;
  std::uint32_t lastTick_ = 0;  // 0: no measurement yet
  std::int32_t framesSinceTick_ = 1;
  std::optional<TPlacement> placement_;
  bool windowManaged_ = false;
  QString rateText_;
};

}  // namespace zarvex

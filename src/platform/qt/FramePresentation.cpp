#include "platform/qt/FramePresentation.h"

#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/qt/DXDraw.h"
#include "shell/Emulator.h"

namespace zarvex {

namespace {

// The presented picture: columns 0-254 and rows 0-238 of the frame buffer.
const QRect kPresentedArea(0, 0, FrameWidth - 1, FrameHeight - 1);
constexpr int kIntroLastStep = 130;
constexpr QEventLoop::ProcessEventsFlags kWindowSystemOnly = QEventLoop::ExcludeUserInputEvents |
                                                             QEventLoop::ExcludeSocketNotifiers |
                                                             QEventLoop::X11ExcludeTimers;
constexpr int kRateFontSize = 8;

}  // namespace

int IntroOpacity(int step) {
  return static_cast<int>(std::trunc(std::cos(2 * std::numbers::pi * step / 256) * 126 + 127));
}

QImage IntroPicture() {
  QImage picture(42, 36, QImage::Format_Mono);
  picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  picture.fill(0);
  return picture;
}

TFramePresentation::TFramePresentation(const QWidget& window, TDXDraw& surface,
                                       const TSettings& settings, TEmulator& core, IClock& clock)
    : window_(window),
      surface_(surface),
      settings_(settings),
      core_(core),
      clock_(clock),
      introPicture_(WithTransparentColour(IntroPicture(), qRgb(0, 0, 0))) {}

void TFramePresentation::PresentFrame(const TFrameBuffer& frame) {
  if (!surface_.CanDraw()) return;
  {
    TDXDraw::TCanvas canvas(surface_);
    canvas.CopyRect(frame, kPresentedArea, QRect(0, 0, viewWidth_, viewHeight_));
    ++framesSinceTick_;
    if (settings_.ViewFrequency) {
      const std::uint32_t now = clock_.Milliseconds();
      // No rate without an earlier measurement or a tick since it: the last one stays shown.
      if (lastTick_ != 0 && lastTick_ != now) {
        const std::int64_t frames1000 = std::int64_t{framesSinceTick_} * 1000;
        const double rate = static_cast<double>(frames1000) / (now - lastTick_);
        char text[32];
        std::snprintf(text, sizeof text, "%2.2f FPS", rate);
        rateText_ = QString::fromLatin1(text);
      }
      lastTick_ = now;
      framesSinceTick_ = 0;
      if (!rateText_.isEmpty()) {
        canvas.TextOut(QPoint(0, 0), rateText_, QColor(255, 255, 255), kRateFontSize);
      }
    }
  }
  surface_.Flip();
}

// Each step waits for one display refresh, counted from the intro's start on the clock. Before
// each wait the window draws what the window system asks of it (its menus and status bar when it
// first appears, what a closed dialog uncovered); keys, clicks and timers wait for the run.
void TFramePresentation::ShowIntro() {
  const QScreen* monitor = window_.screen();
  const double refreshRate =
      monitor != nullptr && monitor->refreshRate() > 0 ? monitor->refreshRate() : 60.0;
  const std::chrono::duration<double> refresh(1.0 / refreshRate);
  const IClock::TimePoint start = clock_.Now();
  int shown = 0;
  for (int step = 0; step <= kIntroLastStep; step += 2) {
    if (!surface_.CanDraw()) continue;
    const QSize size = surface_.BackSurface().size();
    surface_.Fill(0);
    surface_.DrawRotated(introPicture_, QPoint(size.width() / 2, size.height() / 2), step,
                         IntroOpacity(step));
    surface_.Flip();
    ++shown;
    QCoreApplication::processEvents(kWindowSystemOnly);
    clock_.SleepUntil(start +
                      std::chrono::duration_cast<IClock::TimePoint::duration>(refresh * shown));
  }
  core_.ClearFrame();
}

void TFramePresentation::SetDoubled(bool doubled) {
  viewWidth_ = doubled ? DoubledViewWidth : FrameWidth;
  viewHeight_ = doubled ? DoubledViewHeight : FrameHeight;
}

}  // namespace zarvex
